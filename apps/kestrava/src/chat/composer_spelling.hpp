#pragma once
// Spelling in the composer: red zig-zag lines under misspelled words, and the
// misspelled word under a secondary click for the context menu.

#include <optional>
#include <string_view>
#include <vector>

#include <imgui/imgui.h>

#include "spellcheck/spellcheck.hpp"
#include "ui/text.hpp"

namespace kestrava::chat {

// The zig-zag under bytes `range` of `text` laid out in `galley` at
// `galley_pos`: points 2 px apart, 1 px above and below a line 2 px over the
// row's bottom; none when the word is broken across rows.
std::vector<ImVec2> squiggle_points(const ui::Galley& galley, ImVec2 galley_pos, std::string_view text,
                                    spellcheck::Range range);
void paint_misspelling_squiggles(ImDrawList& list, const ui::Galley& galley, ImVec2 galley_pos, std::string_view text,
                                 const std::vector<spellcheck::Range>& ranges, ImVec4 clip);

// The first of `ranges` holding the byte under `pointer` (both ends count).
std::optional<spellcheck::Range> range_under(const ui::Galley& galley, ImVec2 galley_pos, ImVec2 pointer,
                                             std::string_view text, const std::vector<spellcheck::Range>& ranges);

}  // namespace kestrava::chat
