#include "chat/composer_spelling.hpp"

#include <cmath>

#include "ui/colors.hpp"
#include "ui/text_edit_state.hpp"

namespace kestrava::chat {

namespace {

using ondrel::text::text_layout_types::CCursor;

constexpr ImU32 kSquiggle = IM_COL32(0xF0, 0x47, 0x47, 0xFF);

std::size_t chars_before(std::string_view text, std::size_t byte) {
    return ui::char_count(text.substr(0, std::min(byte, text.size())));
}

}  // namespace

std::vector<ImVec2> squiggle_points(const ui::Galley& galley, ImVec2 galley_pos, std::string_view text,
                                    spellcheck::Range range) {
    const auto start = galley.pos_from_ccursor(CCursor{chars_before(text, range.start)});
    const auto end = galley.pos_from_ccursor(CCursor{chars_before(text, range.end)});
    std::vector<ImVec2> points;
    if (std::abs(start.min.y - end.min.y) > 1.0f || start.min.x >= end.min.x) return points;
    const float baseline = start.max.y + galley_pos.y - 2.0f;
    std::size_t k = 0;
    for (float x = start.min.x; x <= end.min.x; x += 2.0f, ++k)
        points.push_back({galley_pos.x + x, baseline + (k % 2 == 0 ? 1.0f : -1.0f)});
    return points;
}

void paint_misspelling_squiggles(ImDrawList& list, const ui::Galley& galley, ImVec2 galley_pos, std::string_view text,
                                 const std::vector<spellcheck::Range>& ranges, ImVec4 clip) {
    list.PushClipRect({clip.x, clip.y}, {clip.z, clip.w}, true);
    for (const auto& range : ranges) {
        const std::vector<ImVec2> points = squiggle_points(galley, galley_pos, text, range);
        if (points.size() >= 2) list.AddPolyline(points.data(), static_cast<int>(points.size()), kSquiggle, 0, 1.0f);
    }
    list.PopClipRect();
}

std::optional<spellcheck::Range> range_under(const ui::Galley& galley, ImVec2 galley_pos, ImVec2 pointer,
                                             std::string_view text, const std::vector<spellcheck::Range>& ranges) {
    const auto cursor = galley.cursor_from_pos({pointer.x - galley_pos.x, pointer.y - galley_pos.y});
    const std::size_t at = ui::byte_offset(text, cursor.ccursor.index);
    for (const auto& range : ranges)
        if (range.start <= at && at <= range.end) return range;
    return std::nullopt;
}

}  // namespace kestrava::chat
