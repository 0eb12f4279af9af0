#pragma once
// Resource limits: requests beyond them are refused with a clear failure
// instead of exhausting memory.
#include <cstdint>

namespace siluverso::limite {

// Cells of one letter grid (a byte each; three more bytes each for colours).
inline constexpr uint64_t celdas_por_rejilla = uint64_t(1) << 27;
// Cells of all the grids of one call together (the frames of an animation).
inline constexpr uint64_t celdas_en_total = uint64_t(1) << 28;
// Bytes of all the frame texts of one call together.
inline constexpr uint64_t bytes_de_salida = uint64_t(1) << 30;
// Pixels read for the frames of an animation whose scale is not 1: each
// such frame reads the whole picture again, its grid 64 pixels a word at a
// time, its colours pixel by pixel.  Either bound is some tens of seconds
// of work; more frames than that are refused instead of keeping the caller
// waiting for hours.
inline constexpr uint64_t pixeles_de_rejillas_escaladas = uint64_t(1) << 40;
inline constexpr uint64_t pixeles_de_colores_escalados = uint64_t(1) << 36;
// The decoded pixel buffer of one picture (512 MiB).
inline constexpr uint64_t bytes_de_imagen = uint64_t(536870912);

}  // namespace siluverso::limite
