/*
 * Writes the text by its length, so it needs no terminator, and flushes before aborting, since
 * abort need not flush streams.
 */
#include "Quenda/FatalError.hpp"

#include <cstdio>
#include <cstdlib>

namespace Quenda {

void fatalError(std::string_view text) noexcept {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::abort();
}

} // namespace Quenda
