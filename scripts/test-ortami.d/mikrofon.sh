# Virtual microphone for the dictation tests (sourced by scripts/test-ortami.sh): a private
# PulseAudio whose default source "nirvel_mikrofon" reads s16le 16 kHz mono PCM from the FIFO in
# NIRVEL_SANAL_MIKROFON. A test "speaks" by writing samples there and the app records exactly them.
# (A null sink with a remap source of its monitor was tried first: it starts streaming only after
# about 1.5 s, too slow and uneven for tests.)
if command -v pulseaudio >/dev/null && command -v pactl >/dev/null; then
  # -n: none of the machine's own modules (ALSA, udev, bluetooth), only ours. As root PulseAudio
  # warns but runs per user, which is what we want (not the system-wide mode).
  if pulseaudio -n -D --exit-idle-time=-1 --disallow-exit --log-target=stderr \
      --load=module-native-protocol-unix \
      --load="module-pipe-source source_name=nirvel_mikrofon file=$gecici/mikrofon.fifo format=s16le rate=16000 channels=1 source_properties=device.description=NirvelMikrofon" \
      2>"$gecici/pulseaudio.log"; then
    PULSE_BASLADI=1
    for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
    pactl set-default-source nirvel_mikrofon >/dev/null 2>&1 || true
    export NIRVEL_SANAL_MIKROFON="$gecici/mikrofon.fifo"
  else
    echo "sanal mikrofon kurulamadı: $(tail -1 "$gecici/pulseaudio.log")" >&2
  fi
fi
