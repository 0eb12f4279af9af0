#pragma once
// Numbers in texts.
#include <string>

namespace siluverso {

// "{}": the shortest decimal that reads back to the same float, in plain
// notation, without ".0" for a whole value (14.0 -> "14", 1e30 -> "1" and 30 zeros).
std::string num_corto(float v);
// "{:.N}": fixed notation with exactly `decimales` decimals, correctly
// rounded from the float's exact value, ties to even.
std::string num_fijo(float v, int decimales);

}  // namespace siluverso
