/*
 * libFuzzer entry that hands every input to the shared GIF target.
 */
#include "objetivos.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  siluverso::fuzz::imagen_gif({datos, tamano});
  return 0;
}
