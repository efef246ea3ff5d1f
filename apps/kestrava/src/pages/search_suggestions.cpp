/*
 * Builds the search field's suggestions and draws them as a floating list. The builders turn the
 * text typed so far into entries of one variant type, so the pop-up takes filters, people,
 * channels and values in the same span. People are ranked by how a name matches, while the other
 * builders keep the order of their source. The pop-up adds up its height before opening its
 * window, then lays the rows out with the same measures. It changes no selection itself: the row
 * under the pointer and the row clicked are reported as indices into the entries passed in.
 */
#include "pages/search_suggestions.hpp"

#include <algorithm>

#include <imgui/imgui_internal.h>

#include "i18n/i18n.hpp"
#include "pages/member_panels.hpp"
#include "style/theme.hpp"
#include "ui/avatar.hpp"
#include "ui/layers.hpp"
#include "ui/presence_line.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::search {

namespace {

// Description and hint are held as source text and translated in filter_entry on each call. The
// key is search syntax that the parser compares literally, so it stays untranslated.
struct FilterText {
    const char* description;
    const char* key;
    const char* hint;
    const char* icon;
};

// A row's position is the kind that filter_entry takes, and the order is that of kKeys in
// search_syntax.cpp; moving a row changes which filter a number means.
constexpr FilterText kFilterTexts[] = {
    {i18n::marked("From a specific user"), "from:", i18n::marked("user"), "account"},
    {i18n::marked("Sent in a specific channel"), "in:", i18n::marked("channel"), "#"},
    {i18n::marked("Includes a specific type of data"), "has:", i18n::marked("link, embed or file"), "search-has"},
    {i18n::marked("Mentions a specific user"), "mentions:", i18n::marked("user"), "search-at"},
    {i18n::marked("When the message was sent"), "before:", i18n::marked("specific date"), ""},
    {i18n::marked("When the message was sent"), "during:", i18n::marked("specific date"), ""},
    {i18n::marked("When the message was sent"), "after:", i18n::marked("specific date"), ""},
    {i18n::marked("If the message is pinned or not"), "pinned:", i18n::marked("true or false"), ""},
    {i18n::marked("Sent by any of the selected types of author"), "authorType:", i18n::marked("user, bot or webhook"), ""},
};

// The same words as kHasKinds in search_syntax.cpp. A word added only here would be suggested and
// then refused by build_query.
constexpr std::string_view kHasValues[] = {"image", "video", "link", "file", "embed", "sound", "poll", "sticker", "forward"};

// Material glyphs standing for the named icons.
const char* filter_glyph(std::string_view icon) {
    if (icon == "#") return "\U000F1001";
    if (icon == "account") return "\uE7FD";
    if (icon == "search-has") return "\uE226";
    if (icon == "search-at") return "\uE0E6";
    if (icon == "search-more") return "\uE5D3";
    // An icon without a glyph, as the date filters have, gives an empty string, and row_content
    // then paints nothing in the icon's place.
    return "";
}

// Paints inside a row whose size the pop-up has already fixed. Filters use two lines, at 13 and 31
// below the top of their 44 points; the other kinds centre one line on the row.
void row_content(const SearchSuggestion& entry, const ImVec2& min, const ImVec2& max, const style::Theme& theme) {
    auto& list = *ImGui::GetWindowDrawList();
    const float cy = (min.y + max.y) / 2;
    const auto medium = ui::family_font("medium", 14);
    std::visit(
        [&](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, FilterEntry>) {
                if (const char* glyph = filter_glyph(e.icon); *glyph)
                    ui::paint_text(list, {min.x + 18, cy}, ui::Align2::center_center(), glyph,
                                   ui::family_font("icons", 20), theme.text_muted);
                ui::paint_text(list, {min.x + 36, min.y + 13}, ui::Align2::left_center(), e.description,
                               ui::family_font("bold", 14), theme.text_normal);
                float x = min.x + 36;
                // paint_text returns the painted rectangle, whose z is its right edge, so the hint
                // follows the key after a gap of 4. \"More filters\" has no key, and its hint
                // starts at the description's left edge.
                if (!e.key.empty())
                    x = ui::paint_text(list, {x, min.y + 31}, ui::Align2::left_center(), e.key, ui::family_font("bold", 14),
                                       theme.text_muted)
                            .z +
                        4;
                ui::paint_text(list, {x, min.y + 31}, ui::Align2::left_center(), e.hint, medium, theme.text_faint);
            } else if constexpr (std::is_same_v<T, UserEntry>) {
                ui::avatar(list, {min.x + 8, cy - 12}, {min.x + 32, cy + 12}, ui::user_avatar_uri(e.user, 32, false),
                           e.user.username);
                // An empty global name counts as none, so the row's main text falls back to the
                // username.
                const std::string name =
                    e.user.global_name && !e.user.global_name->empty() ? *e.user.global_name : e.user.username;
                const ImVec4 used = ui::paint_text(list, {min.x + 40, cy}, ui::Align2::left_center(), name, medium,
                                                   theme.text_normal);
                ui::paint_text(list, {used.z + 6, cy}, ui::Align2::left_center(), e.user.username, medium, theme.text_muted);
            } else if constexpr (std::is_same_v<T, ChannelEntry>) {
                ui::paint_text(list, {min.x + 18, cy}, ui::Align2::center_center(), "\U000F1001",
                               ui::family_font("icons", 18), theme.text_muted);
                ui::paint_text(list, {min.x + 36, cy}, ui::Align2::left_center(), e.name, medium, theme.text_normal);
            } else {
                ui::paint_text(list, {min.x + 12, cy}, ui::Align2::left_center(), e.text, medium, theme.text_normal);
            }
        },
        entry);
}

}  // namespace

FilterEntry filter_entry(std::uint8_t kind) {
    if (kind == kMoreFilters)
        return {std::string(i18n::tr("More filters")), {}, std::string(i18n::tr("dates, author type, and more")),
                "search-more", kMoreFilters};
    // Indexes the table directly: any kind other than kMoreFilters must be from 0 to 8.
    const FilterText& t = kFilterTexts[kind];
    return {std::string(i18n::tr_runtime(t.description)), t.key, std::string(i18n::tr_runtime(t.hint)), t.icon, kind};
}

std::optional<std::uint8_t> user_match(const UserCandidate& candidate, std::string_view lower_text) {
    // Each name lowered once into one buffer: this runs over every member on every keystroke.
    thread_local std::string lowered;
    // A name that only contains the text does not end the loop, since a later name may still start
    // with it: for \"an\", username \"joan\" alone ranks 1, but with nickname \"Andy\" the
    // candidate ranks 0. Empty text starts every name, so it gives 0.
    bool contains = false;
    for (const std::string* name : {&candidate.user.username, candidate.user.global_name ? &*candidate.user.global_name : nullptr,
                                    candidate.nickname ? &*candidate.nickname : nullptr}) {
        if (!name) continue;
        pages::unicode_lower_into(*name, lowered);
        if (lowered.starts_with(lower_text)) return 0;
        contains = contains || lowered.find(lower_text) != std::string::npos;
    }
    return contains ? std::optional<std::uint8_t>(1) : std::nullopt;
}

std::vector<SearchSuggestion> user_suggestions(std::span<const UserCandidate> candidates, std::string_view lower_text) {
    // Prefix matches come first in candidate order: ten of them end the walk.
    std::vector<std::size_t> prefix, contains;
    for (std::size_t i = 0; i < candidates.size() && prefix.size() < kMaxSuggestions; ++i) {
        const auto rank = user_match(candidates[i], lower_text);
        // The rank is an optional, and an empty one equals neither 0 nor 1, so candidates without
        // a match fall through. A full contains list does not stop the walk, because a later
        // prefix match still goes ahead of it.
        if (rank == 0) prefix.push_back(i);
        else if (rank == 1 && contains.size() < kMaxSuggestions) contains.push_back(i);
    }
    std::vector<SearchSuggestion> out;
    // The contains matches fill what room is left: 3 prefix matches and 10 others give 3 and then
    // 7.
    for (const auto& [indices, rank] : {std::pair{&prefix, std::uint8_t{0}}, std::pair{&contains, std::uint8_t{1}}})
        for (const std::size_t i : *indices)
            if (out.size() < kMaxSuggestions) out.emplace_back(UserEntry{candidates[i].user, rank});
    return out;
}

std::vector<SearchSuggestion> channel_suggestions(std::span<const std::optional<std::string>> names,
                                                  std::string_view lower_text) {
    std::vector<SearchSuggestion> out;
    for (const auto& name : names) {
        // A channel without a name is skipped and takes none of the ten places.
        if (!name) continue;
        if (pages::unicode_lower(*name).find(lower_text) == std::string::npos) continue;
        out.emplace_back(ChannelEntry{*name});
        if (out.size() == kMaxSuggestions) break;
    }
    return out;
}

std::vector<SearchSuggestion> date_suggestions(date::local_days today, std::string_view text) {
    std::vector<SearchSuggestion> out;
    // The subtraction works on a count of days, so on the first of a month it gives the last day
    // of the month before. Empty text keeps both days, today first.
    for (const date::local_days day : {today, today - date::days(1)}) {
        std::string label = date::format("%Y-%m-%d", day);
        if (label.starts_with(text)) out.emplace_back(ValueEntry{std::move(label)});
    }
    return out;
}

// The comparison is case-sensitive and the result is not capped at kMaxSuggestions, so its length
// is bounded by the list passed in.
std::vector<SearchSuggestion> value_suggestions(std::span<const std::string_view> values, std::string_view text) {
    std::vector<SearchSuggestion> out;
    for (const auto value : values)
        if (value.starts_with(text)) out.emplace_back(ValueEntry{std::string(value)});
    return out;
}

std::vector<SearchSuggestion> has_suggestions(std::string_view text) { return value_suggestions(kHasValues, text); }

PopupReport search_suggestions_popup(ImVec2 at, const style::Theme& theme, std::span<const SearchSuggestion> entries,
                                     std::optional<std::size_t> selected) {
    PopupReport report;
    constexpr float kListWidth = 338;
    const bool any_filter =
        std::ranges::any_of(entries, [](const auto& e) { return std::holds_alternative<FilterEntry>(e); });
    // Must match the layout below: 12 above and below the rows, 25 for the \"Filters\" heading,
    // and a gap of 4 before each row but the first. Two filter rows give 24 + 25 + 44 + 48 = 141.
    float height = 12 + 12 + (any_filter ? 23 + 2 : 0);
    for (std::size_t i = 0; i < entries.size(); ++i)
        height += (std::holds_alternative<FilterEntry>(entries[i]) ? 44 : 36) + (i > 0 ? 4 : 0);
    const ImVec2 size{kListWidth + 16, height};
    ImGui::SetNextWindowPos(at);
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin("##search_suggestions", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoMove);
    ImGui::PopStyleVar(2);
    // Repeated every frame, so a window raised since the last one does not stay above the list.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    ui::join_layers(ui::Order::foreground, ui::Keyboard::never);  // the search field keeps typing while it lists them
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 max{at.x + size.x, at.y + size.y};
    for (int i = 3; i > 0; --i)  // a soft shadow below
        list.AddRectFilled({at.x - 2.0f * i, at.y + 12 - 2.0f * i}, {max.x + 2.0f * i, max.y + 12 + 2.0f * i},
                           ui::imgui(ui::Color32{0, 0, 0, 20}), 8 + 2.0f * i);
    list.AddRectFilled(at, max, ui::imgui(theme.bg_floating), 8);
    list.AddRect(at, max, ui::imgui(theme.border), 8, 0, 1);
    float y = at.y + 12;
    const float left = at.x + 8;
    if (any_filter) {
        ui::paint_text(list, {left + 8, y + 15}, ui::Align2::left_center(), std::string(i18n::tr("Filters")),
                       ui::family_font("bold", 12), theme.text_muted);
        y += 23 + 2;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const float h = std::holds_alternative<FilterEntry>(entries[i]) ? 44 : 36;
        const ImVec2 row_min{left, y}, row_max{left + kListWidth, y + h};
        // Each row asks for the same \"suggestion\" id; the pushed index is what keeps the rows
        // apart.
        ImGui::PushID(static_cast<int>(i));
        const ui::Response r = ui::interact(row_min, row_max, ImGui::GetID("suggestion"), ui::Sense::click);
        ImGui::PopID();
        ui::pointing_hand_on_hover(r);
        if (r.hovered) report.hovered = i;
        // The pointer's row and the selected row can both be lit at once. The highlight goes down
        // before row_content, which paints over it.
        if (r.hovered || selected == i) list.AddRectFilled(row_min, row_max, ui::imgui(theme.bg_hover), 8);
        if (r.clicked) report.clicked = i;
        row_content(entries[i], row_min, row_max, theme);
        y += h + 4;
    }
    ImGui::End();
    // The vector holds left, top, right and bottom, not a width and height, and leaves out the
    // shadow.
    report.rect = {at.x, at.y, max.x, max.y};
    return report;
}

}  // namespace kestrava::search
