#pragma once

// Makes file permissions count for this thread while it lives, also for root (tests may run as
// root, who writes through any mode bits): the capabilities that bypass them leave the thread's
// effective set and come back at the end.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class YazmaYasagi {
 public:
  YazmaYasagi() {
    if (geteuid() != 0) return;
    __user_cap_header_struct baslik{_LINUX_CAPABILITY_VERSION_3, 0};
    if (syscall(SYS_capget, &baslik, _veri) != 0) return;
    __user_cap_data_struct yeni[2] = {_veri[0], _veri[1]};
    yeni[0].effective &=
        ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    _etkin = syscall(SYS_capset, &baslik, yeni) == 0;
  }
  ~YazmaYasagi() {
    if (!_etkin) return;
    __user_cap_header_struct baslik{_LINUX_CAPABILITY_VERSION_3, 0};
    syscall(SYS_capset, &baslik, _veri);
  }
  YazmaYasagi(const YazmaYasagi&) = delete;
  YazmaYasagi& operator=(const YazmaYasagi&) = delete;

 private:
  __user_cap_data_struct _veri[2]{};
  bool _etkin = false;
};
