#pragma once
// Large working buffers: a whole picture, a whole mask.
#include <cstddef>

namespace siluverso {

// Asks the system to back the whole 2 MiB blocks inside [p, p + bytes) with
// large pages, before anything is written there.  A fresh buffer of tens of
// megabytes then costs a few dozen page faults instead of thousands.  Only
// a hint: nothing changes where the system does not offer it, and the
// contents are never touched.
void pedir_paginas_grandes(void* p, size_t bytes);

}  // namespace siluverso
