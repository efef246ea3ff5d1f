#include "pages/member_panels.hpp"

#include <algorithm>
#include <numeric>

#include <memory>

#include <unicode/ucasemap.h>

#include "style/theme.hpp"
#include "ui/avatar.hpp"
#include "ui/display_name.hpp"
#include "ui/emoji_text.hpp"
#include "ui/presence_line.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::pages {

void unicode_lower_into(std::string_view text, std::string& out) {
    out.clear();
    // ASCII lowers the same by the Unicode rules, without the round trip through UTF-16.
    if (std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out.resize(text.size());
        std::ranges::transform(text, out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
        return;
    }
    // Straight from UTF-8 to UTF-8 with the root rules; one case map per thread.
    thread_local const std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map = [] {
        UErrorCode status = U_ZERO_ERROR;
        return std::unique_ptr<UCaseMap, decltype(&ucasemap_close)>(ucasemap_open("", 0, &status), &ucasemap_close);
    }();
    const auto length = static_cast<std::int32_t>(text.size());
    out.resize(text.size() + 8);
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const std::int32_t written = ucasemap_utf8ToLower(map.get(), out.data(), static_cast<std::int32_t>(out.size()),
                                                          text.data(), length, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(static_cast<std::size_t>(written));
            continue;
        }
        if (U_FAILURE(status)) break;
        out.resize(static_cast<std::size_t>(written));
        return;
    }
    out.assign(text);  // not UTF-8: kept as it is
}

std::string unicode_lower(std::string_view text) {
    std::string out;
    unicode_lower_into(text, out);
    return out;
}

std::uint8_t member_ranges_after(std::uint8_t current, bool shown, bool wants_more) {
    if (!shown) return current;
    if (current == 0) return 1;
    if (wants_more && current < kMaxMemberRanges) return current + 1;
    return current;
}

boost::json::value member_subscription(discord::model::Id channel, std::uint8_t ranges) {
    boost::json::array spans;
    for (std::uint32_t i = 0; i < ranges; ++i) spans.push_back(boost::json::array{i * 100, i * 100 + 99});
    boost::json::object channels;
    channels[std::to_string(channel.get())] = std::move(spans);
    return boost::json::object{{"typing", true}, {"threads", true}, {"activities", true}, {"channels", std::move(channels)}};
}

MemberRowsResult member_rows(std::span<const MemberRow> rows, const style::Theme& theme) {
    MemberRowsResult result;
    auto& list = *ImGui::GetWindowDrawList();
    ImGui::Dummy({0, 8});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MemberRow& row = rows[i];
        if (!row.user) {
            const ui::Response heading = ui::allocate({ui::available_width(), 32}, ui::Sense::hover);
            ui::paint_text(list, {heading.min.x + 16, heading.min.y + 22}, ui::Align2::left_center(), row.text,
                           ui::family_font("bold", 12), theme.text_muted);
            continue;
        }
        ImGui::PushID(static_cast<int>(i));
        const ui::Response r = ui::allocate({ui::available_width(), 42}, ui::Sense::click);
        ImGui::PopID();
        ui::pointing_hand_on_hover(r);
        if (r.hovered) list.AddRectFilled({r.min.x + 8, r.min.y}, {r.max.x - 8, r.max.y}, ui::imgui(theme.bg_hover), 4);
        const ImVec2 avatar_min{r.min.x + 16, r.min.y + 5};
        const ImVec2 avatar_max{avatar_min.x + 32, avatar_min.y + 32};
        ui::avatar(list, avatar_min, avatar_max, ui::user_avatar_uri(*row.user, 64, false), row.text);
        if (!row.status.empty())
            ui::paint_status_dot(list, row.status, theme.bg_primary, {avatar_max.x - 4, avatar_max.y - 4}, 5);
        // A long name ends in "…" before the row's end.
        const float name_left = avatar_max.x + 12;
        list.PushClipRect(r.min, {r.max.x - 8, r.max.y}, true);
        ui::paint_display_name_within(list, row.text, ui::default_font(15), name_left, r.center().y,
                                      r.max.x - 8 - name_left,
                                      row.name_style ? &*row.name_style : row.user->display_name_styles.get(),
                                      theme.text_normal);
        list.PopClipRect();
        if (r.clicked) result.clicked = std::pair{*row.user, r.min};
        if (r.secondary_clicked) result.menu = std::pair{*row.user, ImGui::GetIO().MousePos};
        if (i + 1 == rows.size() && r.visible) result.wants_more = true;
    }
    return result;
}

}  // namespace kestrava::pages
