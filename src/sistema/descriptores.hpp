#pragma once
// File descriptors and operating-system errors: the one place that writes a
// whole buffer to a descriptor and the one text of an error number.
#include <optional>
#include <string>
#include <string_view>

namespace siluverso {

// Writes every byte of `a` and then of `b` to a descriptor, resuming after
// signal interruptions and partial writes, and waiting on a descriptor that
// another program left non-blocking.  A reader that went away gives EPIPE's
// text, never SIGPIPE.  The failure's text, or nothing.
std::optional<std::string> escribir_en_descriptor(int fd, std::string_view a,
                                                  std::string_view b = {});

// Text of an operating-system error number: "{description} (os error {n})".
std::string texto_de_errno(int numero);

}  // namespace siluverso
