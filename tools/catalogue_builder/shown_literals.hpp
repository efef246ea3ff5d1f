#pragma once
// Finds English written straight into a call that shows text (a label, a
// button, a tooltip, a toast, a menu row, text_at …) without the catalogue:
// a string literal among the call's own arguments. A text that stays as it
// is in every language (a brand name, a user's data) is passed through
// i18n::verbatim; a key the widget translates itself through i18n::marked.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace catalogue_builder {

struct ShownLiteral {
    std::string file;  // empty for a source given as text
    std::size_t line = 0;  // from 1
    std::string call;
    std::string text;  // the literal as written, quotes included
};

// The bare literals of one source text.
std::vector<ShownLiteral> shown_literals_in_source(std::string_view source);

// Those of every .cpp and .hpp below the roots, leaving out tests/ folders.
std::vector<ShownLiteral> shown_literals_in_tree(const std::vector<std::filesystem::path>& roots);

}  // namespace catalogue_builder
