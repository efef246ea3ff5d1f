#pragma once
// The lines of a multi-line setting: cut at every line feed, a carriage
// return before it not part of the line; a last line without one counts.

#include <string_view>

namespace solvane::plugins {

template <typename Visit>
void for_each_line(std::string_view text, Visit&& visit) {
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end - start);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        visit(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

}  // namespace solvane::plugins
