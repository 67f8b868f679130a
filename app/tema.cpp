#include "tema.h"

const AsistanTemasi& asistanTemasi() {
  static const AsistanTemasi tema;
  return tema;
}
