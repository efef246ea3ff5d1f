/*
 * Lays out the author part of a message row in its cozy and compact forms. Both forms share
 * name_and_dot, whose returned height is the line on which the later pieces are centred, each
 * piece moving the ImGui cursor on for the next. Pieces with nothing to show return before they
 * move the cursor, so they leave no gap. Clicks and hovers change nothing here: they are appended
 * to the caller's action list. The order of the calls is the order on screen.
 */
#include "chat/header_line.hpp"

#include <cmath>
#include <memory>
#include <string>

#include "chat/message_names.hpp"
#include "chat/system_notices.hpp"
#include "i18n/i18n.hpp"
#include "persistence/prefs_globals.hpp"
#include "solvane/src/plugins/ui_plugins.hpp"
#include "store/message_author.hpp"
#include "ui/avatar.hpp"
#include "ui/chips.hpp"
#include "ui/colors.hpp"
#include "ui/display_name.hpp"
#include "ui/fitted_text.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/member_row_text.hpp"
#include "ui/presence_line.hpp"
#include "ui/text.hpp"

namespace kestrava::chat {

using content::ChatAction;
using discord::model::Message;

namespace {

constexpr std::uint8_t kAutoModType = 24;

// Takes 0xRRGGBB: 0xFF8000 becomes 255, 128, 0.
ondrel::Color32 opaque(std::uint32_t rgb) {
    return ondrel::Color32::from_rgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// ImGui reports an invalid position when there is no mouse, and a menu placed there would open far
// off screen, so the fallback point stands in.
content::Point pointer_or(ImVec2 fallback) {
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    return ImGui::IsMousePosValid(&pointer) ? content::Point{pointer.x, pointer.y} : content::Point{fallback.x, fallback.y};
}

// The avatar's initial: the member nick, the global name, else the user name.
// The display-name style that applies: the message's member, the stored member, else the user's own.
const discord::model::DisplayNameStyle* display_style(const Store& store, const Message& message) {
    if (message.member && message.member->display_name_styles) return &*message.member->display_name_styles;
    // Stored members are keyed by server and user together, so a message without a known server
    // goes straight to the user's own style.
    if (const auto guild = message_guild(store, message)) {
        const auto member = store.members.find({*guild, message.author.id});
        if (member != store.members.end() && member->second.display_name_styles) return &*member->second.display_name_styles;
    }
    // May be null, which means that no style applies.
    return message.author.display_name_styles.get();
}

// The role colour's dot beside the name (`role_colors` 1), vertically centred on a line `line` high.
void role_dot(const Store& store, const Message& message, float line) {
    const auto dot = role_dot_color(store, message, prefs::ROLE_COLORS.load());
    if (!dot) return;
    ImGui::SameLine(0, 6);
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos({cursor.x, cursor.y + (line - 10) / 2});
    const ui::Response cell = ui::allocate({10, 10}, ui::Sense::hover);
    ImGui::GetWindowDrawList()->AddCircleFilled(cell.center(), 5, ui::imgui(opaque(*dot)));
    // Going back to the old y undoes that shift, so that it does not carry over to what is laid
    // out next.
    ImGui::SetCursorScreenPos({cell.max.x, cursor.y});
}

// The name (in its style's face and the role colour), the second name and the role dot, with the author's
// interactions; returns the height of the name's line.
float name_and_dot(const AuthorContext& context, const Message& message, float font_size) {
    // Read once, so that the name's colour here is chosen from a single value even if the
    // preference changes meanwhile.
    const std::uint8_t role_colors = prefs::ROLE_COLORS.load();
    const auto colour = author_color(context.store, message, role_colors);
    // ShowMeYourName: the username in the name's place or beside it.
    auto names = solvane::plugins::ui_plugins::ShownNames{author_name(context.store, message), std::nullopt};
    // Without a mode the author's name stays as it is and there is no second name.
    if (const auto& mode = names_mode())
        names = solvane::plugins::ui_plugins::shown_names(*mode, names.primary, message.author.username);
    const ui::Response name =
        ui::display_name_label(names.primary, ui::family_font("medium", font_size), display_style(context.store, message),
                               colour ? opaque(*colour) : context.palette.header_primary, ui::Sense::click);
    if (message.type != kAutoModType) ui::pointing_hand_on_hover(name);
    author_interactions(context.store, message, name, context.actions);
    if (names.secondary) {
        ImGui::SameLine(0, 6);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const auto font = ui::default_font(font_size * 0.85f);
        // The second name is set at 85% of the size, so it is lowered by half the height
        // difference to share the first name's middle.
        ImGui::SetCursorScreenPos({at.x, at.y + std::round((name.height() - ui::measure("Ag", font).y) / 2)});
        ui::label("(" + *names.secondary + ")", font, context.palette.text_muted);
        ImGui::SameLine(0, 0);
        // The role dot centres itself from the cursor's y, so the cursor must be back at the top
        // of the name's line before role_dot runs.
        ImGui::SetCursorScreenPos({ImGui::GetCursorScreenPos().x, at.y});
    }
    role_dot(context.store, message, name.height());
    return name.height();
}

// A piece after the name, vertically centred on a line `line` high that starts at `top`.
void next_piece(float top, float line, float height) {
    ImGui::SameLine(0, 6);
    ImGui::SetCursorScreenPos({ImGui::GetCursorScreenPos().x, top + std::round((line - height) / 2)});
}

void server_tag(const AuthorContext& context, const Message& message, float top, float line) {
    const auto tag = message.author.server_tag();
    if (!tag) return;
    const auto font = ui::family_font("bold", 11.0f);
    // Text, 4 points before it, 15 for the badge if there is one, and 5 at the end: a 30-point
    // text takes 54 with a badge and 39 without. The width must be known before the chip can be
    // allocated.
    const float width = ui::measure(tag->first, font).x + 4 + (tag->second ? 15.0f : 0.0f) + 5;
    next_piece(top, line, 18);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The position is part of the id because the same tag can stand on many rows, and equal ids
    // would make ImGui mix up their clicks.
    const ui::Id id = ImGui::GetID(("tag_chip" + tag->first + std::to_string(static_cast<int>(at.x)) + ":" +
                                    std::to_string(static_cast<int>(at.y))).c_str());
    const ui::Response chip = ui::allocate({width, 18}, ui::Sense::click, id);
    ui::paint_chip(*ImGui::GetWindowDrawList(), tag->first, tag->second, chip.min.x, chip.center().y, context.palette);
    ui::pointing_hand_on_hover(chip);
    const auto guild = message.author.server_tag_guild();
    if (chip.clicked && guild)
        context.actions.push_back({ChatAction::GuildProfilePopup{*guild, pointer_or(chip.max)}});
}

void role_icon(const AuthorContext& context, const Message& message, float top, float line) {
    const auto roles = author_role_ids(context.store, message);
    const auto url = context.store.role_icon(message_guild(context.store, message), roles);
    if (!url) return;
    next_piece(top, line, 20);
    const ui::Response cell = ui::allocate({20, 20}, ui::Sense::hover);
    // The cell is allocated even when it is out of view, so the pieces after it keep their place;
    // only the image load and the painting are skipped.
    if (cell.visible) ui::paint_texture(*ImGui::GetWindowDrawList(), ui::load_image(*url, {20, 20}), cell.min, cell.max);
}

void app_tag_piece(const AuthorContext& context, const Message& message, float top, float line) {
    if (ui::tag_kind(message.author) == ui::TagKind::none) return;
    next_piece(top, line, 16);
    ui::app_tag(message.author, context.palette);
}

// PlatformIndicators: the devices the author is online from, when the store knows their presence.
void platform_icons(const AuthorContext& context, const Message& message, float top, float line) {
    const auto coloured = header_platform_icons();
    // An empty optional turns the icons off; otherwise the value inside says whether they are
    // coloured, so a stored false still shows them.
    if (!coloured) return;
    const auto presence = context.store.presences.find(message.author.id);
    if (presence == context.store.presences.end()) return;
    const auto platforms = ui::online_platforms(presence->second.client_status);
    if (platforms.empty()) return;
    next_piece(top, line, 12);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Painting comes before allocating because the width is known only once the icons are drawn.
    // The 6 is half the piece's height of 12.
    const float width = ui::platform_dots(*ImGui::GetWindowDrawList(), platforms, *coloured,
                                          context.palette.text_muted, {at.x, at.y + 6});
    ui::allocate({width, 12}, ui::Sense::hover);
}

}  // namespace

ui::FontId author_name_format(const Store& store, const Message& message, const ui::FontId& base) {
    return ui::display_name_font(display_style(store, message), base);
}

void author_interactions(const Store& store, const Message& message, const ui::Response& response,
                         std::vector<ChatAction>& actions) {
    // Returning here also skips author_context_menu, so neither mouse button does anything on such
    // a message.
    if (message.type == kAutoModType) return;
    const std::optional<discord::model::Id> guild = message_guild(store, message);
    // Sent again on every frame the pointer rests on the author. A webhook message gets no hover
    // and no member menu, but a click still opens its pop-out.
    if (response.hovered && !message.webhook_id) actions.push_back({ChatAction::HoverAuthor{message.author.id, guild}});
    // The action holds its own copy of the author, so it stays valid if the message goes away
    // before the action is handled.
    if (response.clicked)
        actions.push_back({ChatAction::ToggleUserPopout{std::make_shared<const discord::model::User>(message.author),
                                                        guild, popout_position(ImGui::GetIO().MousePos)}});
    author_context_menu(message, guild, response, actions);
}

void author_context_menu(const Message& message, std::optional<discord::model::Id> guild, const ui::Response& response,
                         std::vector<ChatAction>& actions) {
    // On the press, as the message menu does, so that the menu over the name wins.
    const bool secondary = response.hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    // The menu is about a member of a server, so a message without one, such as a direct message,
    // opens nothing.
    if (!guild || !secondary || message.webhook_id) return;
    actions.push_back({ChatAction::OpenMemberMenu{std::make_shared<const discord::model::User>(message.author), *guild,
                                                  pointer_or(response.center())}});
}

ui::Response cozy_avatar(const AuthorContext& context, const Message& message, ImVec2 min, bool animate) {
    const ImVec2 max{min.x + kAvatarSize, min.y + kAvatarSize};
    // The message id serves as the widget id, which keeps the avatars of one author on different
    // rows apart. Drawing the same message twice under one ImGui id scope would make them clash.
    const ui::Response r = ui::interact(min, max, ImGui::GetID(reinterpret_cast<const void*>(message.id.value)),
                                        ui::Sense::click);
    auto& draw = *ImGui::GetWindowDrawList();
    ui::avatar(draw, min, max, ui::user_avatar_uri(message.author, 80, animate), message_author_name(message));
    if (const auto decoration = ui::avatar_decoration_url(message.author, animate)) {
        // The decoration reaches 4 points past the avatar on each side, 48 by 48 in all, and is
        // painted second so that it lies on top. The area that takes clicks stays at 40.
        const float grow = kAvatarSize * 0.1f;
        ui::paint_texture(draw, ui::load_image(*decoration, {kAvatarSize + 2 * grow, kAvatarSize + 2 * grow}),
                          {min.x - grow, min.y - grow}, {max.x + grow, max.y + grow});
    }
    if (message.type != kAutoModType) ui::pointing_hand_on_hover(r);
    author_interactions(context.store, message, r, context.actions);
    return r;
}

void header_line(const AuthorContext& context, const Message& message, std::optional<float> name_size,
                 std::optional<float> right) {
    const float font_size = name_size.value_or(prefs::CHAT_FONT_SIZE.load());
    // Both are taken before any piece moves the cursor; `left` is where a time that does not fit
    // goes back to.
    const float top = ImGui::GetCursorScreenPos().y, left = ImGui::GetCursorScreenPos().x;
    // The group makes one item of all the pieces, so that its rectangle can be read after
    // EndGroup.
    ImGui::BeginGroup();
    const float line = name_and_dot(context, message, font_size);
    server_tag(context, message, top, line);
    role_icon(context, message, top, line);
    app_tag_piece(context, message, top, line);
    platform_icons(context, message, top, line);
    const auto time_font = ui::family_font("medium", 12.0f);
    // A digit's height stands for the time's, as the text itself is not built yet.
    next_piece(top, line, ui::measure("0", time_font).y);
    ImGui::SetCursorScreenPos({ImGui::GetCursorScreenPos().x + 2, ImGui::GetCursorScreenPos().y});
    std::string time = i18n::message_timestamp(message.timestamp, context.clock);
    // A time the name's line has no room for goes under the name, whole where the column holds it.
    const bool time_below = right && ui::measure(time, time_font).x > *right - ImGui::GetCursorScreenPos().x;
    if (time_below) ImGui::SetCursorScreenPos({left, top + line});
    // The room is measured again from the cursor, which may have moved to the start of the next
    // line and so has more of it. The tooltip gives the whole time if it is cut even there.
    if (right) {
        const ui::GalleyPtr fitted = ui::layout_one_row(std::move(time), time_font, context.palette.text_muted,
                                                        *right - ImGui::GetCursorScreenPos().x);
        const ui::Response shown = ui::galley_widget(fitted);
        ui::whole_text_tooltip_if_cut(fitted, {shown.min.x, shown.min.y, shown.max.x, shown.max.y});
    } else {
        ui::label(std::move(time), time_font, context.palette.text_muted);
    }
    ImGui::EndGroup();
    // The body starts under the name's line and not under the group, so a role icon taller than
    // that line does not push it down. Only a time on its own line makes the group's bottom count.
    ImGui::SetCursorScreenPos({ImGui::GetItemRectMin().x, time_below ? ImGui::GetItemRectMax().y : top + line});
}

// A size of 16 gives 22, and 15 gives 21 after rounding.
float compact_line_height(float font_size) { return std::round(1.375f * font_size); }

float compact_header(const AuthorContext& context, const Message& message, bool system_line, bool avatars) {
    const float font_size = prefs::CHAT_FONT_SIZE.load();
    const float h = compact_line_height(font_size);
    const ImVec2 start = ImGui::GetCursorScreenPos();
    auto& draw = *ImGui::GetWindowDrawList();
    float x = start.x + 8;
    // Times end at the same x, 62 points from the start, whatever their width, so they form a
    // column.
    ui::paint_text(draw, {x + 54, start.y + h / 2}, ui::Align2::right_center(),
                   i18n::time_of_day(message.timestamp, context.clock), ui::default_font(11.0f), context.palette.text_muted);
    x += 54 + 6;
    if (system_line) {
        // A system line has no name: the icon is centred at 78 points and the body starts at 94,
        // both counted from the row's start.
        system_line_icon(draw, context.palette, system_icon_kind(context.store, message), {x + 10, start.y + h / 2});
        return x + 20 + 6;
    }
    if (avatars) {
        const ImVec2 min{x, start.y + (h - 16) / 2};
        // The clickable area is as high as the whole line, while the picture is only 16 points and
        // centred in it.
        const ui::Response cell = ui::interact({x, start.y}, {x + 16, start.y + h},
                                               ImGui::GetID(reinterpret_cast<const void*>(message.id.value)), ui::Sense::click);
        ui::avatar(draw, min, {min.x + 16, min.y + 16}, message.author.avatar_or_default(32), message_author_name(message));
        if (message.type != kAutoModType) ui::pointing_hand_on_hover(cell);
        author_interactions(context.store, message, cell, context.actions);
        x += 16 + 6;
    }
    // Without the small avatar the name starts at 68 points, with it at 90. The name is centred by
    // its measured height, since the font's line is not as high as the row's.
    ImGui::SetCursorScreenPos({x, start.y + std::round((h - ui::measure("A", ui::family_font("medium", font_size)).y) / 2)});
    const float top = ImGui::GetCursorScreenPos().y;
    ImGui::BeginGroup();
    const float line = name_and_dot(context, message, font_size);
    app_tag_piece(context, message, top, line);
    platform_icons(context, message, top, line);
    ImGui::EndGroup();
    // The group's right edge covers whichever pieces were shown, so the body starts 6 points after
    // the last of them.
    return ImGui::GetItemRectMax().x + 6;
}

}  // namespace kestrava::chat
