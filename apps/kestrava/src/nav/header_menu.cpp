/*
 * Builds the drop-down of a server's header and paints it. header_menu_rows turns permission bits
 * and flags into a flat list of rows, and guild_header_dropdown lays that list out below the
 * header and returns the action of a clicked row. Labels stay untranslated in the rows and are
 * translated both when the width is measured and when they are painted, so both passes must use
 * the same font and the same room around the label. The server tag travels apart from the rows:
 * header_tag derives it, and its click comes back through a flag of its own.
 */
#include "nav/header_menu.hpp"

#include <algorithm>

#include "i18n/i18n.hpp"
#include "nav/channel_list_model.hpp"
#include "nav/paint.hpp"
#include "style/theme.hpp"
#include "ui/emoji_text.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_url.hpp"
#include "ui/layers.hpp"
#include "ui/list_labels.hpp"
#include "store/store.hpp"

namespace kestrava::nav {

namespace {

// `checked` has three states: none gives a plain row, false an empty box, true a ticked one. The
// label must not be empty, since an empty one turns the row into a separator.
HeaderRow header_row(std::string label, std::string glyph, MenuAction::Tag tag, std::optional<bool> checked = std::nullopt,
              bool danger = false) {
    return {std::move(label), std::move(glyph), checked, danger, MenuAction::of(tag)};
}

HeaderRow header_separator() { return {}; }

// A row's label starts 32 into it and leaves room after it: 44 for a check box, else 12.
constexpr float kRowLabelLeft = 32, kCheckRoom = 44, kPlainRoom = 12;

// Tests whether there is a box, not whether it is ticked, so toggling a row does not change the
// room its label gets.
float label_room_after(const HeaderRow& row) { return row.checked ? kCheckRoom : kPlainRoom; }

// The menu's rows as wide as the channel column's header leaves them, or as
// the widest label needs, up to the screen's right edge from `left` less the frame's margins.
float rows_width(ui::TextMemo& texts, const std::vector<HeaderRow>& rows, float least, float left) {
    // Boxed and plain labels are measured apart because they reserve different room: 32 + 44 = 76
    // against 32 + 12 = 44. A long plain label may therefore need less width than a shorter boxed
    // one.
    std::vector<std::string_view> checked, plain;
    for (const HeaderRow& row : rows)
        if (!row.separator()) (row.checked ? checked : plain).push_back(i18n::tr_runtime(row.label));
    // Takes off the frame's padding of 6 on both sides and keeps 8 clear of the screen's edge: on
    // a display 1280 wide with `left` at 80, rows may be 1180 wide.
    const float most = ImGui::GetIO().DisplaySize.x - 8 - left - 2 * 6;
    const auto font = ui::family_font("medium", 14);
    return std::max(ui::width_for_labels(texts, checked, font, kRowLabelLeft + kCheckRoom, least, most),
                    ui::width_for_labels(texts, plain, font, kRowLabelLeft + kPlainRoom, least, most));
}

constexpr std::uint64_t kManageServer = 1u << 5;

}  // namespace

// Yields none unless the feature is on and the text is non-empty, and the drop-down then leaves
// out the whole tag row with its separator. A missing badge alone does not suppress the tag; the
// pill then holds just text.
std::optional<HeaderTag> header_tag(const discord::model::Guild& guild) {
    const bool feature = guild_has_feature(guild, "GUILD_TAGS");
    if (!feature || !guild.profile || !guild.profile->tag || guild.profile->tag->empty()) return std::nullopt;
    HeaderTag tag{*guild.profile->tag, std::nullopt};
    // For id 42 and badge "abc" the path after the prefix is guild-tag-badges/42/abc.png?size=32.
    if (guild.profile->badge)
        tag.badge_url = ui::cdn_prefix() + "guild-tag-badges/" + guild.id.to_string() + "/" + *guild.profile->badge +
                        ".png?size=32";
    return tag;
}

// Paints straight into the draw list and does not move the layout cursor, so the caller must have
// reserved the space and uses the returned width to place what follows.
float paint_server_tag_pill(ImDrawList& list, Color32 text_colour, float left, float top, float badge_size,
                            std::string_view text, const std::optional<std::string>& badge_url) {
    const auto font = ui::family_font("bold", 12);
    const float text_width = ui::measure(text, font).x;
    // A badge of 16 gives a height of 18; one of 12 would give 14 and is raised to 16, so the text
    // still fits.
    const float height = std::max(badge_size + 2, 16.0f);
    // The slot depends on there being a URL, not on the image having loaded, so the width holds
    // steady while the badge arrives. With a badge of 16 and text 30 wide the pill is 4 + 18 + 30
    // + 4 = 56.
    const float slot = badge_url ? badge_size + 2 : 0.0f;
    const float width = 4 + slot + text_width + 4;
    const float alpha = ImGui::GetStyle().Alpha;
    list.AddRectFilled({left, top}, {left + width, top + height}, col(at_factor({38, 36, 34, 61}, alpha)), 4);
    const float cy = top + height / 2;
    if (badge_url) {
        const auto image = ui::load_image(*badge_url, {badge_size, badge_size});
        // Until the image is ready its slot stays blank; the request is repeated on every call, so
        // the badge shows up in a later frame.
        if (image.state == ui::ImageState::ready)
            ui::paint_texture(list, image, {left + 4, cy - badge_size / 2}, {left + 4 + badge_size, cy + badge_size / 2});
    }
    ui::paint_text_with_emoji(list, std::string(text), font, text_colour, left + 4 + slot, cy);
    return width;
}

// The order here is the order on screen. Between separators there is at least one unconditional
// row, so no mix of permissions leaves two separators side by side or one at either end. Keep that
// when making a row conditional.
std::vector<HeaderRow> header_menu_rows(const HeaderMenuInputs& in) {
    std::vector<HeaderRow> rows;
    rows.push_back(header_row(i18n::marked("Server Boost"), "\U000F100B", MenuAction::boosts));
    rows.push_back(header_row(i18n::marked("Server Shop"), "\uE7BF", MenuAction::shop));
    rows.push_back(header_separator());
    if (in.permissions & 0x1) rows.push_back(header_row(i18n::marked("Invite to Server"), "\uE8FA", MenuAction::invite));
    if (in.can_open_settings) rows.push_back(header_row(i18n::marked("Server Settings"), "\uE713", MenuAction::open_settings));
    // Needs both the permission bit and a community server; either alone shows nothing.
    if ((in.permissions & (1u << 19)) && in.community)
        rows.push_back(header_row(i18n::marked("Server Insights"), "\U000F1019", MenuAction::open_insights));
    if (in.permissions & permission::manage_channels) {
        rows.push_back(header_row(i18n::marked("Create Channel"), "\uE710", MenuAction::create_channel));
        rows.push_back(header_row(i18n::marked("Create Category"), "\uE8B7", MenuAction::create_category));
    }
    rows.push_back(header_row(i18n::marked("Events"), "\uE787", MenuAction::events));
    rows.push_back(header_row(i18n::marked("App Directory"), "\U000F102B", MenuAction::app_directory));
    if (in.has_active_threads) rows.push_back(header_row(i18n::marked("Active Threads"), "\U000F1018", MenuAction::active_threads));
    // The server's raid defences are for those who manage it.
    if (in.permissions & kManageServer) {
        rows.push_back(header_row(i18n::marked("Security Actions"), "\uEA18", MenuAction::security_actions));
        rows.push_back(header_row(i18n::marked("Report a Raid"), "\U000F1002", MenuAction::report_raid));
    }
    rows.push_back(header_separator());
    // Passing the bool fills the optional, so a false value still draws an empty check box rather
    // than a plain row.
    if (in.community)
        rows.push_back(header_row(i18n::marked("Show All Channels"), "\uE716", MenuAction::toggle_show_all_channels, in.show_all_channels));
    rows.push_back(header_row(i18n::marked("Notification Settings"), "\uEA8F", MenuAction::notification_settings));
    rows.push_back(header_row(i18n::marked("Privacy Settings"), "\uE72E", MenuAction::privacy_settings));
    rows.push_back(header_row(i18n::marked("Edit Per-server Profile"), "\uE70F", MenuAction::edit_server_profile));
    rows.push_back(header_separator());
    rows.push_back(header_row(i18n::marked("Hide Muted Channels"), "\U000F1020", MenuAction::toggle_hide_muted, in.hide_muted));
    // The owner gets no such row, and the separator is added inside the condition so that it
    // disappears along with it.
    if (!in.owner) {
        rows.push_back(header_separator());
        rows.push_back(header_row(i18n::marked("Leave Server"), "\uE7E8", MenuAction::leave, std::nullopt, true));
    }
    rows.push_back(header_separator());
    rows.push_back(header_row(i18n::marked("Copy Server ID"), "\uE8EC", MenuAction::copy_id));
    return rows;
}

// `rect` is overwritten on each call, but `tag_clicked` is only ever raised, so the caller must
// clear it beforehand.
std::optional<MenuAction> guild_header_dropdown(const style::Theme& theme, ImVec2 header_min, ImVec2 header_max,
                                                const std::optional<HeaderTag>& tag,
                                                const std::vector<HeaderRow>& rows, ImVec4& rect, bool& tag_clicked) {
    ui::TextMemo& texts = ui::text_memo("guild_header_menu_texts");
    // The 28 is the anchor's inset of 8 on both sides plus the frame's padding of 6 on both sides:
    // a header 240 wide gives rows of at least 212, and a frame of 224 around them.
    const float width = rows_width(texts, rows, (header_max.x - header_min.x) - 28, header_min.x + 8);
    std::optional<MenuAction> chosen;
    const ui::PopupAnchor below{{header_min.x + 8, header_min.y, header_max.x - 8, header_max.y}, ui::PopupSide::below, 4};
    const ui::Response area = ui::popup_area("guild_header_menu", below, [&] {
        auto& list = *ImGui::GetWindowDrawList();
        framed({6, 6}, 0, [&] {
            // Without zero spacing ImGui would put gaps between the rows and around the
            // separator's two halves.
            ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
            const auto font = ui::family_font("medium", 14);
            const auto separator = [&] {
                ImGui::Dummy({width, 4});
                // Read after the first half is laid out, so the line falls in the middle of the
                // separator's 8 units.
                const ImVec2 at = ImGui::GetCursorScreenPos();
                list.AddLine({at.x + 6, at.y}, {at.x + width - 6, at.y}, col(theme.border), 1);
                ImGui::Dummy({width, 4});
            };
            if (tag) {
                const ui::Response item = ui::allocate({width, 32}, ui::Sense::click);
                ui::pointing_hand_on_hover(item);
                if (item.hovered) list.AddRectFilled(item.min, item.max, col(Color32{25, 24, 23, 41}), 4);
                const float cy = item.center().y;
                // The 9 is half the pill's height of 18 for a badge of 16, which centres it in the
                // row.
                const float pill = paint_server_tag_pill(list, theme.text_normal, item.min.x + 8, cy - 9, 16, tag->text,
                                                         tag->badge_url);
                ui::paint_text_with_emoji(list, std::string(i18n::tr("Server Tag")), font,
                                          item.hovered ? theme.header_primary : theme.interactive_normal,
                                          item.min.x + 8 + pill + 8, cy);
                tag_clicked = tag_clicked || item.clicked;
                separator();
            }
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const HeaderRow& r = rows[i];
                if (r.separator()) {
                    separator();
                    continue;
                }
                // Made before the row is allocated because its height decides the row's. At a
                // width of 212 a plain label gets 168 and a boxed one 136; the floor of 0 covers a
                // menu narrower than its margins.
                const ui::GalleyPtr label = ui::two_row_label(texts, i18n::tr_runtime(r.label), font,
                                                              std::max(0.0f, width - kRowLabelLeft - label_room_after(r)));
                ImGui::PushID(static_cast<int>(i));
                const ui::Response item = ui::allocate({width, ui::row_height_for(*label, 32)}, ui::Sense::click);
                ImGui::PopID();
                ui::pointing_hand_on_hover(item);
                // Danger wins over hover, so a dangerous row keeps its colour and shows hover
                // through its background alone.
                const Color32 colour = r.danger ? theme.danger : item.hovered ? theme.header_primary : theme.interactive_normal;
                if (item.hovered)
                    list.AddRectFilled(item.min, item.max, col(r.danger ? at_factor(theme.danger, 0.15f) : Color32{25, 24, 23, 41}), 4);
                const float cy = item.center().y;
                text_at(list, {item.min.x + 14, cy}, ui::Align2::center_center(), r.glyph, "icons", 18, colour);
                ui::paint_row_label(list, item.min.x + kRowLabelLeft, cy, label, colour);
                if (r.checked) {
                    const ImVec2 c{item.max.x - 16, cy};
                    if (*r.checked) {
                        list.AddRectFilled({c.x - 9, c.y - 9}, {c.x + 9, c.y + 9}, col(theme.accent), 4);
                        text_at(list, c, ui::Align2::center_center(), "\uE73E", "icons", 11, Color32::white());
                    } else {
                        list.AddRect({c.x - 9, c.y - 9}, {c.x + 9, c.y + 9}, col(theme.interactive_normal), 4, 0, 1.5f);
                    }
                }
                // The box is not flipped here: it goes on showing the state in `rows` until the
                // caller applies the action and passes new ones.
                if (item.clicked) chosen = r.action;
            }
            ImGui::PopStyleVar();
        }, [&](ImDrawList& frame, ImVec2 min, ImVec2 max) {
            // Later shapes cover earlier ones, so the shadow comes first; being the same rectangle
            // 8 lower, it sticks out below the menu.
            frame.AddRectFilled({min.x, min.y + 8}, {max.x, max.y + 8}, IM_COL32(0, 0, 0, 140), 8);
            frame.AddRectFilled(min, max, col(theme.bg_floating), 8);
            frame.AddRect(min, max, col(theme.border), 8);
        });
    });
    rect = {area.min.x, area.min.y, area.max.x, area.max.y};
    return chosen;
}

}  // namespace kestrava::nav
