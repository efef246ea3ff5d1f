/*
 * Draws the settings window for one frame: head, sidebar, title bar, then the page, with the
 * chosen page, section and search text kept in host.window(). A click in the head or sidebar
 * changes that state before the title and page are drawn, so they follow it in the same frame.
 * Head, sidebar and title go through a ReplayedPart, which repeats recorded drawing while its
 * inputs match, so what such a part shows has to be among its inputs. The page is drawn afresh,
 * and the heading positions tracked meanwhile decide which section the sidebar marks next frame.
 */
#include "settings/window.hpp"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "i18n/i18n.hpp"
#include "picker/text_rules.hpp"
#include "settings/about_page.hpp"
#include "settings/account_page.hpp"
#include "settings/accessibility_page.hpp"
#include "settings/activity_privacy_page.hpp"
#include "settings/developer_pages.hpp"
#include "settings/appearance_page.hpp"
#include "settings/billing_pages.hpp"
#include "settings/connected_apps_page.hpp"
#include "settings/host.hpp"
#include "settings/language_page.hpp"
#include "settings/messaging_page.hpp"
#include "settings/notifications_page.hpp"
#include "settings/plugins_page.hpp"
#include "settings/privacy_page.hpp"
#include "settings/process_viewer.hpp"
#include "store/store.hpp"
#include "style/controls.hpp"
#include "ui/framed_field.hpp"
#include "ui/narrowed_layout.hpp"
#include "ui/palette.hpp"
#include "settings/profiles_page.hpp"
#include "settings/system_page.hpp"
#include "settings/themes_page.hpp"
#include "settings/voice_video.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/replayed_part.hpp"
#include "ui/avatar.hpp"
#include "ui/context.hpp"
#include "ui/emoji_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/layers.hpp"
#include "ui/list_labels.hpp"
#include "ui/scroll_area.hpp"
#include "ui/settings_rows.hpp"
#include "ui/svg_image.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::settings {

namespace {

using ui::Color32;

// The search box and the sidebar's scroll area are placed below the card by this height, so
// changing it moves them along; it has to stay above the avatar's 40.
constexpr float kCardHeight = 56;
const Color32 kHoverTint{12, 12, 11, 20};

// The sidebar's width, from the window's left edge to the page's: as wide as
// its widest entry needs in the language shown, at least 254, and at most
// what leaves the page 560; a label longer than that takes two rows.
constexpr float kLeastSidebarWidth = 254, kPageRoom = 560;
// A row's label starts this far right of the row, its icon before it.
constexpr float kEntryLabelLeft = 44, kSubheadingLabelLeft = 40;

// Turns the sidebar's width into the measures its rows share. At 254 a row is 228 wide and its
// highlight runs from 4 to 224, leaving 4 clickable on either side; an entry's label, starting at
// 44, gets 224 - 8 - 44 = 172.
struct Sidebar {
    float width = kLeastSidebarWidth;
    // Along a row, from its left edge (13 right of the window's): its highlight ends here, its label 8 before.
    float row_end() const { return width - 30; }
    float row_width() const { return width - 26; }
    float label_room(float label_left) const { return row_end() - 8 - label_left; }
};

// The sidebar's texts whose widths it is made to fit: the card's "Edit Profiles", the entries, the sections' titles, Log Out.
Sidebar fitted_sidebar(ui::TextMemo& texts, const WindowRect& r) {
    // Sections that aren't shown are left out, but the search plays no part, so the sidebar keeps
    // its width while the user types. Subheadings aren't measured either; a long one has to wrap
    // within the width found here.
    std::vector<std::string_view> entries, titles;
    for (const auto& section : settings_sections()) {
        if (!section_shown(section)) continue;
        titles.push_back(i18n::tr_runtime(section.title));
        for (const auto& entry : section.entries) entries.push_back(i18n::tr_runtime(entry.label));
    }
    entries.push_back(i18n::tr("Log Out"));
    const std::string_view edit[] = {i18n::tr("Edit Profiles")};
    // What the page must keep is taken off first: a window 1000 wide lets the sidebar grow to 440.
    const float most = r.x1 - r.x0 - kPageRoom;
    // Past a label: the row's 13 from the window's edge, its label's start, 8 after the label and the row's 30 to the page.
    const float entry_extra = 13 + kEntryLabelLeft + 8 + 30;
    // The widest of three demands wins. Entries are measured in the medium font that a selected
    // row uses, so choosing another page doesn't change the width. For the card, 60 is the text's
    // start (28 to the avatar's centre, its radius 20, a gap of 12) and 16 is the pencil with its
    // gap (11 + 5).
    return {std::max({ui::width_for_labels(texts, entries, ui::family_font("medium", 16), entry_extra, kLeastSidebarWidth, most),
                      ui::width_for_labels(texts, titles, ui::default_font(13), 13 + 12 + 8 + 30, kLeastSidebarWidth, most),
                      // The card's avatar, its gap and the pencil after the text.
                      ui::width_for_labels(texts, edit, ui::default_font(13), 13 + 60 + 16 + 8 + 13, kLeastSidebarWidth,
                                           most)})};
}

// Asked for at each use, as ImGui ties the draw list to the window current at that moment.
ImDrawList& window_list() { return *ImGui::GetWindowDrawList(); }

Color32 tint(std::uint8_t alpha) { return ui::warm_gray(alpha); }

void paint_frame(const WindowRect& r, const Sidebar& side, const style::Theme& theme) {
    ImDrawList& list = window_list();
    // The order matters, since later shapes cover earlier ones: the page's fill spans the whole
    // window, the sidebar's fill goes over its left part, and the border comes last so that
    // neither fill hides it.
    list.AddRectFilled({r.x0, r.y0}, {r.x1, r.y1}, ui::imgui(theme.bg_primary), kWindowRounding);
    list.AddRectFilled({r.x0, r.y0}, {r.x0 + side.width, r.y1}, ui::imgui(theme.bg_secondary), kWindowRounding,
                       ImDrawFlags_RoundCornersLeft);
    list.AddRect({r.x0, r.y0}, {r.x1, r.y1}, ui::imgui(theme.border), kWindowRounding, 0, 1);
}

// The icon of a sidebar row: a built-in icon tinted, else a glyph of the icon font.
void nav_icon(ui::TextMemo& texts, std::string_view icon, Color32 colour, ImVec2 centre) {
    ImDrawList& list = window_list();
    // The box is 20 by 20 around the centre. A false result means no built-in icon was painted
    // under that name, and the same string is then drawn as a glyph.
    if (ui::paint_tinted_icon(list, icon, colour, {centre.x - 10, centre.y - 10}, {centre.x + 10, centre.y + 10})) return;
    ui::paint_icon_glyph(list, texts, centre, icon, 18, colour);
}

// The card's avatar address, built again only when the user or their avatar changes.
struct CardAvatar {
    discord::model::Id user;
    std::optional<std::string> avatar, discriminator;
    std::optional<std::string> url;
};

const std::optional<std::string>& card_avatar_url(const discord::model::User& me) {
    // Kept across frames under an ImGui ID. That ID depends on the ID stack, so head_inputs and
    // user_card, which both ask within a frame, share the entry as long as they run at the same
    // level of the stack.
    auto& kept = ui::context().memory().get_or_insert_with<CardAvatar>(
        ImGui::GetID("settings_user_card_avatar"), ui::Memory::Lifetime::persistent, [] { return CardAvatar{}; });
    // An empty url covers the first call. The fields compared must be the ones stored in the next
    // line, in the struct's order, or the address would be rebuilt at each call or go stale. It is
    // asked for at 80, twice the 40 the card draws.
    if (!kept.url || kept.user != me.id || kept.avatar != me.avatar || kept.discriminator != me.discriminator)
        kept = {me.id, me.avatar, me.discriminator, me.avatar_or_default(80)};
    return kept.url;
}

void user_card(Host& host, ui::TextMemo& texts, const WindowRect& r, const Sidebar& side, const style::Theme& theme) {
    const auto& me = host.store().me;
    // Without a user the card's place stays blank; the search box is positioned from the window's
    // edge and doesn't move up.
    if (!me) return;
    const ImVec2 min{r.x0 + 13, r.y0 + 12}, max{min.x + side.row_width(), min.y + kCardHeight};
    const ui::Response card = ui::interact(min, max, ImGui::GetID("settings_user_card"), ui::Sense::click);
    ui::pointing_hand_on_hover(card);
    ImDrawList& list = window_list();
    // The highlight also stays on while the profiles page is open, which is why head_inputs takes
    // that condition as an input.
    if (card.hovered || host.window().settings_page == UserSettingsPage::profiles)
        list.AddRectFilled(min, max, ui::imgui(kHoverTint), 8);
    const float cy = card.center().y;
    const ImVec2 avatar_centre{min.x + 28, cy};
    ui::avatar(list, {avatar_centre.x - 20, cy - 20}, {avatar_centre.x + 20, cy + 20}, card_avatar_url(*me),
               me->username);
    // An empty display name counts as none, so the username stands in for it.
    const std::string_view name = me->global_name && !me->global_name->empty() ? *me->global_name : me->username;
    const float text_x = avatar_centre.x + 20 + 12;
    ui::paint_galley_at(list, {text_x, cy - 9}, ui::Align2::left_center(),
                        texts.layout(name, ui::family_font("bold", 16), theme.header_primary));
    const ImVec4 edit_rect =
        ui::paint_galley_at(list, {text_x, cy + 3}, ui::Align2::left_top(),
                            texts.layout(i18n::tr("Edit Profiles"), ui::default_font(13), theme.text_normal));
    // Placed from the right edge of the text just painted (z of the returned rectangle), so the
    // pencil follows the translated text: a gap of 5, then half of its own 11.
    ui::paint_icon_glyph(list, texts, {edit_rect.z + 5 + 5.5f, cy + 11}, "\uE70F", 11, theme.text_normal);
    if (card.clicked) {
        host.window().settings_page = UserSettingsPage::profiles;
        // A jump still waiting belongs to a section of the page being left and mustn't be applied
        // to this one.
        host.window().tracking.pending_jump.reset();
    }
}

// The search box.
void search_box(Host& host, ui::TextMemo& texts, const WindowRect& r, const Sidebar& side, const style::Theme& theme) {
    // Starts 17 from the window's edge and is 34 narrower than the sidebar, so the box lines up
    // with the rows' highlights: with a sidebar of 254 both run from 17 to 237.
    const ImVec2 min{r.x0 + 17, r.y0 + 12 + kCardHeight + 8};
    ImDrawList& list = window_list();
    ui::TextEditOptions options;
    options.hint = std::string(i18n::tr("Search"));
    options.font = ui::default_font(16);
    options.colors.text = theme.text_normal;
    options.colors.hint = theme.text_muted;
    ImGui::SetCursorScreenPos(min);
    const auto field = ui::framed_field("settings_search", host.window().search, options,
                                        {.width = side.width - 34,
                                         .height = 40,
                                         .padding = {8, 0},
                                         .centre_line = true,
                                         .lead = 26,
                                         .fill = ui::imgui(Color32{0, 0, 0, 31}),
                                         .border = {.colour = ui::imgui(style::control_colours(theme).outline)},
                                         .painter = &list});
    ui::paint_icon_glyph(list, texts, {min.x + 18, (field.min.y + field.max.y) * 0.5f}, "\uE721", 15, theme.interactive_normal);
    // The exchange has to stand first: it clears the request even when a dialog is open, so the
    // request is dropped then and doesn't take the keyboard once the dialog closes.
    if (std::exchange(host.window().focus_search, false) && !host.dialog_over_window())
        ui::focus_text_edit(field.edit.response.id);
}

// The window's frame, the user's card and the search box.
void head(Host& host, ui::TextMemo& texts, const WindowRect& r, const Sidebar& side, const style::Theme& theme) {
    paint_frame(r, side, theme);
    user_card(host, texts, r, side, theme);
    search_box(host, texts, r, side, theme);
}

// What the head draws besides ImGui's state; false while the search box holds
// the keyboard or is to take it.
bool head_inputs(ui::PartInputs& inputs, Host& host, const WindowRect& r, const Sidebar& side,
                 const style::Theme& theme) {
    // A waiting focus request must lead to a real run of search_box, the place that clears it and
    // moves the focus; a replay would leave it waiting.
    if (host.window().focus_search || !ui::add_resting_edit_inputs(inputs, "settings_search")) return false;
    const auto& state = host.window();
    inputs.add(r.x0).add(r.y0).add(r.x1).add(r.y1).add(side.width).add(state.search);
    // Only whether the profiles page is open matters to the card, so moving between two other
    // pages keeps the recording.
    inputs.add(state.settings_page == UserSettingsPage::profiles);
    const auto& me = host.store().me;
    // Added by itself, so that signing in or out changes the inputs even before the user's fields
    // are looked at.
    inputs.add(me.has_value());
    if (me) {
        inputs.add(me->username).add(me->global_name.value_or(std::string()));
        ui::add_avatar_inputs(inputs, {40, 40}, card_avatar_url(*me), me->username);
    }
    // The language stands for the texts \"Search\" and \"Edit Profiles\", which aren't inputs
    // themselves. The atlas epoch is one because recorded glyphs point into the font texture as it
    // was when they were drawn.
    inputs.add(i18n::current_language()).add(ui::context().fonts().atlas_epoch()).add_colours(theme);
    return true;
}

// The head replayed while nothing it shows has changed, the search box does
// not hold the keyboard and the pointer is elsewhere.
void replayed_head(Host& host, ui::TextMemo& texts, const WindowRect& r, const Sidebar& side, const style::Theme& theme) {
    ui::ReplayedPart& part = ui::replayed_part("settings_head_part");
    // When the inputs say no, the head is drawn directly and nothing is recorded, as a focused box
    // changes without its inputs showing it.
    if (!head_inputs(part.inputs(), host, r, side, theme)) return head(host, texts, r, side, theme);
    // A successful replay means head() doesn't run at all, so no click or typing is handled in
    // that frame.
    if (part.replay()) return;
    part.begin_recording();
    head(host, texts, r, side, theme);
    part.end_recording();
}

// The search box's text lower-cased for matching.
std::string search_text(Host& host) {
    const std::string& search = host.window().search;
    // Lower-cased here once per frame, so the functions below can be handed the text as it is.
    return search.empty() ? std::string() : ui::expression::lower_unicode(search);
}

void separator(const Sidebar& side, const style::Theme& theme) {
    // With the sidebar's zero item spacing the two gaps add up to exactly 24; the line between
    // them is painted only and takes no height.
    ImGui::Dummy({1, 12});
    const ImVec2 at = ImGui::GetCursorScreenPos();
    window_list().AddLine({at.x + 4, at.y + 0.5f}, {at.x + side.row_end(), at.y + 0.5f}, ui::imgui(theme.border), 1);
    ImGui::Dummy({1, 12});
}

void subheading_rows(Host& host, ui::TextMemo& texts, const Sidebar& side, const UserSettingsEntry& entry,
                     const std::vector<MatchingSubheading>& rows, bool selected, std::size_t current,
                     const style::Theme& theme) {
    // Returns before the spacing, so an entry without rows to list leaves no gap under itself.
    if (rows.empty()) return;
    auto& state = host.window();
    ImGui::Dummy({1, 4});
    const float first_top = ImGui::GetCursorScreenPos().y;
    for (const auto& row : rows) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // The row's index is what counts, not its place among the rows listed: if a search leaves
        // only the row with index 3, it is compared, and on a click stored, as 3.
        const bool is_current = selected && row.index == current;
        const ui::GalleyPtr label =
            ui::two_row_label(texts, row.text, ui::default_font(15), side.label_room(kSubheadingLabelLeft));
        ImGui::PushID(static_cast<int>(row.index));
        const ui::Response r = ui::allocate({side.row_width(), ui::row_height_for(*label, 32)}, ui::Sense::click);
        ImGui::PopID();
        ui::pointing_hand_on_hover(r);
        const Color32 colour = is_current || r.hovered ? theme.header_primary : theme.interactive_normal;
        if (r.visible) ui::paint_row_label(window_list(), at.x + kSubheadingLabelLeft, r.center().y, label, colour);
        if (is_current)
            window_list().AddLine({at.x + 21.5f, r.center().y - 10}, {at.x + 21.5f, r.center().y + 10},
                                  ui::imgui(theme.header_primary), 2);
        if (r.clicked) {
            // The page is set as well, since during a search these rows can stand under an entry
            // that isn't the selected one.
            state.settings_page = entry.page;
            state.current_section = row.index;
            // Besides asking for the scroll, a pending jump keeps content() from replacing
            // current_section with whatever is in view before the jump is done.
            state.tracking.pending_jump = row.index;
        }
    }
    // Rows vary in height with their labels, so the guide line can be drawn only after the last
    // one is laid out. It stops 2 short of both ends.
    const float last_bottom = ImGui::GetCursorScreenPos().y;
    const float x = ImGui::GetCursorScreenPos().x + 21.5f;
    window_list().AddLine({x, first_top + 2}, {x, last_bottom - 2}, ui::imgui(theme.border), 1);
    ImGui::Dummy({1, 4});
}

void paint_entry_row(ui::TextMemo& texts, const Sidebar& side, const UserSettingsEntry& entry,
                     const ui::GalleyPtr& label, ImVec2 at, const ui::Response& r, bool selected,
                     const style::Theme& theme) {
    ImDrawList& list = window_list();
    // Selection wins over hovering: a selected row keeps alpha 41 under the pointer, and other
    // rows get 20 there.
    if (selected || r.hovered)
        list.AddRectFilled({at.x + 4, at.y}, {at.x + side.row_end(), r.max.y}, ui::imgui(tint(selected ? 41 : 20)), 8);
    const Color32 colour = selected || r.hovered ? theme.header_primary : theme.interactive_normal;
    nav_icon(texts, entry.icon, colour, {at.x + 22, r.center().y});
    ui::paint_row_label(list, at.x + kEntryLabelLeft, r.center().y, label, colour);
}

void entry_row(Host& host, ui::TextMemo& texts, const Sidebar& side, const UserSettingsEntry& entry,
               std::string_view search, std::size_t current, const style::Theme& theme) {
    auto& state = host.window();
    // Read before the click is handled, so in the frame of a click the old row still looks
    // selected; the changed page is an input of the sidebar, which is drawn anew in the next
    // frame.
    const bool selected = entry.page == state.settings_page;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const auto font = selected ? ui::family_font("medium", 16) : ui::default_font(16);
    const ui::GalleyPtr label =
        ui::two_row_label(texts, i18n::tr_runtime(entry.label), font, side.label_room(kEntryLabelLeft));
    ImGui::PushID(static_cast<int>(entry.page));
    const ui::Response r = ui::allocate({side.row_width(), ui::row_height_for(*label, 36)}, ui::Sense::click);
    ImGui::PopID();
    ui::pointing_hand_on_hover(r);
    // A row scrolled out of the sidebar's view paints nothing.
    if (r.visible) paint_entry_row(texts, side, entry, label, at, r, selected, theme);
    if (r.clicked) {
        state.settings_page = entry.page;
        // Starts at the first section; content() works out the section in view later in this
        // frame.
        state.current_section = 0;
        state.tracking.pending_jump.reset();  // a jump is the page's it was asked on
    }
    // Decides what is listed under the row. With no search, only the selected entry opens. If the
    // search hits the label, an unselected entry stays closed. If it misses the label, the entry
    // opens even when unselected, to show which subheadings brought it up.
    const bool label_hit = !search.empty() && label_matches(search, entry);
    const bool through_subheading = !search.empty() && !label_hit;
    // The last argument to matching_subheadings is false only when a search missed the label; with
    // no search, or with the label hit, it is true.
    if (selected || through_subheading)
        subheading_rows(host, texts, side, entry, matching_subheadings(entry, search, search.empty() || label_hit),
                        selected, current, theme);
}

// A section's title 12 points in, 13 points high.
void settings_section_title(ui::TextMemo& texts, std::string_view english, Color32 colour) {
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 12);
    ui::galley_widget(texts.layout(i18n::tr_runtime(english), ui::default_font(13), colour));
}

// "Kestrava" and the version of this build, 12 points in.
void settings_version_label(ui::TextMemo& texts, Color32 colour) {
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 12);
    // The name and version are joined by the preprocessor's side-by-side literals, so
    // KESTRAVA_VERSION must be defined as a string literal. The text is passed as verbatim, not
    // looked up for translation.
    ui::galley_widget(texts.layout(i18n::verbatim("Kestrava " KESTRAVA_VERSION), ui::default_font(12), colour));
}

// The sidebar's rows; true when Log Out was clicked.
bool sidebar(Host& host, ui::TextMemo& texts, const Sidebar& side, std::string_view search, const style::Theme& theme) {
    // Copied once, so a click on one row doesn't change which subheading the rows below it mark in
    // the same frame.
    const std::size_t current = host.window().current_section;
    // With no spacing between items, the Dummy heights below are the exact gaps. It must be popped
    // before the return, so no path may leave in between.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    ImGui::Dummy({1, 8});
    bool first = true;
    for (const auto& section : settings_sections()) {
        if (!section_shown(section)) continue;
        // A section without a matching entry is skipped together with its title and separator.
        if (std::ranges::none_of(section.entries, [&](const auto& entry) { return entry_matches(search, entry); }))
            continue;
        // Cleared by the first section actually drawn, not the first in the table, so no separator
        // ends up on top when a search hides the leading ones.
        if (!first) separator(side, theme);
        first = false;
        settings_section_title(texts, section.title, theme.text_muted);
        ImGui::Dummy({1, 6});
        for (const auto& entry : section.entries)
            if (entry_matches(search, entry)) entry_row(host, texts, side, entry, search, current, theme);
    }
    // Log Out and the version are drawn whatever the search says, so a search without matches
    // still leaves them.
    separator(side, theme);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ui::GalleyPtr label =
        ui::two_row_label(texts, i18n::tr("Log Out"), ui::default_font(16), side.label_room(kEntryLabelLeft));
    const ui::Response log_out = ui::allocate({side.row_width(), ui::row_height_for(*label, 36)}, ui::Sense::click);
    ui::pointing_hand_on_hover(log_out);
    if (log_out.hovered) {
        const auto scaled = [](std::uint8_t v) {
            // Takes 15% of a channel, rounded: 200 becomes 30 and 255 becomes 38. Alpha is scaled
            // along with the colours. The bounds are written as long because std::clamp wants one
            // type and lround returns long.
            return static_cast<std::uint8_t>(std::clamp(std::lround(v * 0.15), 0L, 255L));
        };
        const Color32 fill{scaled(theme.danger.r), scaled(theme.danger.g), scaled(theme.danger.b), scaled(theme.danger.a)};
        window_list().AddRectFilled({at.x + 4, at.y}, {at.x + side.row_end(), log_out.max.y}, ui::imgui(fill), 8);
    }
    nav_icon(texts, "logout", theme.danger, {at.x + 22, log_out.center().y});
    ui::paint_row_label(window_list(), at.x + kEntryLabelLeft, log_out.center().y, label, theme.danger);
    ImGui::Dummy({1, 12});
    settings_version_label(texts, theme.text_muted);
    ImGui::Dummy({1, 16});
    ImGui::PopStyleVar();
    // The click is only reported; window() acts on it after the drawing is finished.
    return log_out.clicked;
}

// What the sidebar's drawing depends on besides ImGui's state.
void sidebar_inputs(ui::PartInputs& inputs, Host& host, const Sidebar& side, std::string_view search,
                    const style::Theme& theme) {
    const auto& state = host.window();
    // The search arrives lower-cased, so retyping a word in other case keeps the recording.
    // Scrolling the page to another section changes current_section and so has the sidebar drawn
    // again.
    inputs.add(side.width).add(search).add(state.settings_page).add(state.current_section).add(i18n::current_language());
    inputs.add(ui::context().fonts().atlas_epoch()).add_colours(theme);
}

// The sidebar replayed while nothing it shows has changed and the pointer is elsewhere.
bool replayed_sidebar(Host& host, const Sidebar& side, std::string_view search, const style::Theme& theme) {
    ui::ReplayedPart& part = ui::replayed_part("settings_sidebar_part");
    sidebar_inputs(part.inputs(), host, side, search, theme);
    // The rows don't run during a replay, so there can be no click on Log Out to report.
    if (part.replay()) return false;
    part.begin_recording();
    const bool log_out = sidebar(host, ui::text_memo("settings_sidebar_texts"), side, search, theme);
    part.end_recording();
    return log_out;
}

void title_and_close(Host& host, ui::TextMemo& texts, const WindowRect& r, const Sidebar& side,
                     const style::Theme& theme, bool& close) {
    // Centred at 25, the middle of the 50 high strip that content() leaves free above the page;
    // the close button's centre lies on the same line.
    ui::paint_galley_at(window_list(), {r.x0 + side.width + 16, r.y0 + 25}, ui::Align2::left_center(),
                        texts.layout(page_title(host.window().settings_page), ui::family_font("medium", 16),
                                     theme.header_primary));
    const ImVec2 centre{r.x1 - 25, r.y0 + 25};
    const ui::Response button =
        ui::interact({centre.x - 16, centre.y - 16}, {centre.x + 16, centre.y + 16}, ImGui::GetID("settings_close"),
                     ui::Sense::click);
    ui::pointing_hand_on_hover(button);
    ui::tooltip_text_on_hover(button, std::string(i18n::tr("Close (Esc)")));
    if (button.hovered) window_list().AddRectFilled(button.min, button.max, ui::imgui(kHoverTint), 8);
    ui::paint_icon_glyph(window_list(), texts, centre, "\uE711", 14,
                         button.hovered ? theme.header_primary : theme.interactive_normal);
    // Only ever set to true, so a close already asked for by the caller isn't undone.
    if (button.clicked) close = true;
}

// The title and the close button replayed while the pointer is elsewhere and the title is as recorded.
void replayed_title_and_close(Host& host, ui::TextMemo& texts, const WindowRect& r, const Sidebar& side,
                              const style::Theme& theme, bool& close) {
    ui::ReplayedPart& part = ui::replayed_part("settings_title_part");
    part.inputs()
        .add(side.width)
        .add(r.x0)
        .add(r.y0)
        .add(r.x1)
        .add(r.y1)
        .add(host.window().settings_page)
        .add(i18n::current_language())
        .add(ui::context().fonts().atlas_epoch())
        .add_colours(theme);
    // On a replay the button isn't run and close keeps its value.
    if (part.replay()) return;
    part.begin_recording();
    title_and_close(host, texts, r, side, theme, close);
    part.end_recording();
}

// The page's column in a content area `width` wide right of the sidebar: it
// keeps the place it has beside the narrowest sidebar while a wider one
// leaves it room, so the page stands where it does in every language.
PageColumn placed_column(const Sidebar& side, float width) {
    PageColumn column = page_column(width);
    const float widened = side.width - kLeastSidebarWidth;
    // The margin the page would have beside a 254 wide sidebar, less what this sidebar has grown.
    // With a sidebar of 300 and a margin of 100 there, kept is 100 - 46 = 54, and the page starts
    // at 300 + 54 = 354, the same as 254 + 100.
    const float kept = page_column(width + widened).left_margin - widened;
    // Needs 16 free on the left and 12 on the right; otherwise the column keeps the margin
    // computed for the actual width. With a margin of 60 in the example above, kept would be 14
    // and is turned down.
    if (kept >= 16 && kept + column.width + 12 <= width) column.left_margin = kept;
    return column;
}

// The page in its column, inside the content's scroll area.
void content_column(Host& host, const PageColumn& column, float height, const style::Theme& theme) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos({top.x + column.left_margin, top.y});
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 4});
    {
        // Its scope ends before the style is popped and after the group is closed, so the narrowed
        // width covers exactly what the page lays out.
        ui::NarrowedLayout narrowed(top.x + column.left_margin + column.width);
        // The group makes the column's left edge the place where new lines start; without it,
        // items after the first would fall back to the scroll area's edge. The Dummy of the
        // column's width keeps the group that wide even for a page with narrow contents.
        ImGui::BeginGroup();
        ImGui::Dummy({column.width, page_top_space(height)});
        page_body(host, host.window().settings_page, theme);
        ImGui::Dummy({column.width, 64});
        ImGui::EndGroup();
    }
    ImGui::PopStyleVar();
}

void content(Host& host, const WindowRect& r, const Sidebar& side, const style::Theme& theme) {
    auto& state = host.window();
    // Begins below the title strip and stops short of the window's right and bottom edges, so the
    // page doesn't cover the border.
    const ImVec2 min{r.x0 + side.width, r.y0 + 50}, max{r.x1 - 4, r.y1 - 1};
    const float width = max.x - min.x, height = max.y - min.y;
    // Emptied before the page is drawn, so positions from the last frame or from another page
    // can't be taken for this one's.
    state.tracking.positions.clear();
    ImGui::SetCursorScreenPos(min);
    // The page's number is part of the ID, so pages don't share one scroll position: the page
    // numbered 3 scrolls as \"settings_content3\".
    const std::string id = "settings_content" + std::to_string(static_cast<int>(state.settings_page));
    ui::ScrollAreaOptions options;
    options.width = width;
    options.max_height = height;
    options.min_scrolled_size = {width, height};
    // Tracking is on only while the page is drawn. The pointer refers to the window's state and is
    // reset right after, so headings drawn elsewhere aren't recorded here.
    ui::settings::set_section_tracking(&state.tracking);
    ui::scroll_area(id, options, [&] { content_column(host, placed_column(side, width), height, theme); });
    ui::settings::set_section_tracking(nullptr);
    // Runs after the page, when the positions are filled in. While a jump is pending, the clicked
    // section stays marked, though another may still be in view.
    if (!ui::settings::pending_section_jump(state.tracking)) state.current_section = section_in_view(state.tracking.positions, min.y, max.y);
}

void not_built_note(const style::Theme& theme) {
    ui::wrapped(std::string(i18n::tr("This page isn't in Kestrava yet.")), ui::default_font(14), theme.text_muted);
}

}  // namespace

void page_body(Host& host, UserSettingsPage page, const style::Theme& theme) {
    if (!page_built(page)) return not_built_note(theme);
    // A page that page_built lets through also needs a case here. Because of the default, a
    // forgotten one shows an empty body, and the compiler's check for unhandled enum values stays
    // quiet.
    switch (page) {
        case UserSettingsPage::account: account_page(host, theme); return;
        case UserSettingsPage::profiles: profiles_page(host, theme); return;
        case UserSettingsPage::language: language_page(host, theme); return;
        case UserSettingsPage::connected_apps: connected_apps_page(host, theme); return;
        case UserSettingsPage::plugins: plugins_page(host, theme); return;
        case UserSettingsPage::appearance: appearance_page(host, theme); return;
        case UserSettingsPage::accessibility: accessibility_page(host, theme); return;
        case UserSettingsPage::notifications: notifications_page(host, theme); return;
        case UserSettingsPage::privacy: privacy_page(host, theme); return;
        case UserSettingsPage::messaging: messaging_page(host, theme); return;
        case UserSettingsPage::billing: billing_page(host, theme); return;
        case UserSettingsPage::subscriptions: subscriptions_page(host, theme); return;
        case UserSettingsPage::gift_inventory: gift_inventory_page(host, theme); return;
        case UserSettingsPage::server_boost: boosts_page(host, theme); return;
        case UserSettingsPage::voice_video: voice_video_page(host, theme); return;
        case UserSettingsPage::process_viewer: ui::process_viewer::page(host, theme); return;
        case UserSettingsPage::system: system_page(host, theme); return;
        case UserSettingsPage::activity_privacy: activity_privacy_page(host, theme); return;
        case UserSettingsPage::developer: developer_page(host, theme); return;
        case UserSettingsPage::experimental: experimental_page(host, theme); return;
        case UserSettingsPage::themes: themes_page(host, theme); return;
        case UserSettingsPage::about: about_page(host, theme); return;
        default: return;  // Zovar's body stays empty
    }
}

void window(Host& host, const WindowRect& rect, const style::Theme& theme, bool& close) {
    ui::AreaOptions options;
    options.order = ui::Order::foreground;
    options.constrain_to_screen = false;
    // Without padding, the positions computed from rect are the only insets. Pushed before the
    // area opens, as ImGui reads the padding when a window begins.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    bool log_out = false;
    ui::area(kWindowArea, {rect.x0, rect.y0}, options, [&] {
        ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
        ui::TextMemo& texts = ui::text_memo("settings_window_texts");
        const Sidebar side = fitted_sidebar(ui::text_memo("settings_sidebar_widths"), rect);
        replayed_head(host, texts, rect, side, theme);
        // Read after the head, so a letter typed in this frame already filters the sidebar. The
        // string has to outlive the sidebar, which only holds views of it.
        const std::string search = search_text(host);
        // Comes to 120 below the window's top: the search box ends at 116 and a gap of 4 follows.
        const float sidebar_top = rect.y0 + 12 + kCardHeight + 8 + 40 + 4;
        ImGui::SetCursorScreenPos({rect.x0 + 13, sidebar_top});
        ui::ScrollAreaOptions sidebar_options;
        // Starting 13 in, the area ends 4 before the sidebar's edge and leaves 9 to the right of
        // the rows.
        sidebar_options.width = side.width - 17;
        sidebar_options.max_height = rect.y1 - 1 - sidebar_top;
        sidebar_options.min_scrolled_size = {side.width - 17, rect.y1 - 1 - sidebar_top};
        ui::scroll_area("settings_sidebar", sidebar_options,
                        [&] { log_out = replayed_sidebar(host, side, search, theme); });
        replayed_title_and_close(host, texts, rect, side, theme, close);
        content(host, rect, side, theme);
        // Called after content(), so it sees changes the page made in this frame. The flag is true
        // once close is set or a page other than plugins is chosen.
        write_pending_plugin_save(host.window(), close || host.window().settings_page != UserSettingsPage::plugins,
                                  ImGui::GetTime());
        // The scroll areas and painted parts leave the cursor anywhere; one item from corner to
        // corner gives the area exactly the size of rect.
        ImGui::SetCursorScreenPos({rect.x0, rect.y0});
        ImGui::Dummy({rect.x1 - rect.x0, rect.y1 - rect.y0});
    });
    ImGui::PopStyleVar();
    // Held back until the area is closed and the style popped, so nothing in this window is drawn
    // from the host after it has logged out.
    if (log_out) {
        close = true;
        host.log_out();
    }
}

}  // namespace kestrava::settings
