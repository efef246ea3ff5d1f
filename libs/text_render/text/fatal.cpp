/*
 * Prints a length-bounded message line to stderr, then aborts, so it never returns.
 */
#include "text_render/text/fatal.hpp"

#include <cstdio>
#include <cstdlib>

namespace ondrel::text {

void fatal(std::string_view message) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    std::abort();
}

}  // namespace ondrel::text
