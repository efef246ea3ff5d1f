#include "profile_hosts/popout.hpp"

#include <fmt/format.h>

#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cmath>

#include <boost/json/value.hpp>

#include "discord/model/user_name.hpp"
#include "friends/friend_dialogs.hpp"
#include "i18n/i18n.hpp"
#include "overlays/dialog_frame.hpp"
#include "store/store.hpp"
#include "ui/fitted_text.hpp"
#include "ui/framed_field.hpp"
#include "ui/avatar.hpp"
#include "ui/buttons.hpp"
#include "ui/chips.hpp"
#include "ui/display_name.hpp"
#include "ui/emoji_text.hpp"
#include "ui/colors.hpp"
#include "ui/host_frames.hpp"
#include "ui/cursor.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/image_url.hpp"
#include "ui/image_paint.hpp"
#include "ui/keys.hpp"
#include "profiles/card_layout.hpp"
#include "profiles/gradient.hpp"
#include "profiles/note_edit.hpp"
#include "profiles/theme_colors.hpp"
#include "content/markup_text.hpp"
#include "emoji/lookups.hpp"
#include "profiles/card_sections.hpp"
#include "profile_hosts/card_widgets.hpp"
#include "profile_hosts/icon_button.hpp"
#include "ui/presence_line.hpp"
#include "ui/server_tag_chip.hpp"
#include "ui/context.hpp"
#include "ui/image_loader.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::profile_hosts {

namespace {

constexpr float kWidth = 300.0f;  // the pop-out's card
constexpr float kAvatar = 80.0f;
constexpr float kInset = 16.0f;

// A card button's id: its name, the user and the card's mode.
ImGuiID card_button_id(std::string_view name, discord::model::Id user, CardMode mode) {
    return ImGui::GetID(fmt::format("{}:{}:{}", name, user.get(), static_cast<int>(mode)).c_str());
}

// The "More" button over the banner's corner, its top-left at `min`; true when clicked.
bool more_button(ImVec2 min, discord::model::Id user, CardMode mode) {
    return icon_button(min, {min.x + 32, min.y + 32}, card_button_id("profile_more", user, mode), "\uE712",
                       i18n::tr("More"), IconButtonStyle::overlay)
        .clicked;
}

// A section's heading: one 16-point row across the width, "medium" 12 in the secondary text colour.
void section_title(std::string_view title, const style::Theme& theme) {
    const ui::Response row = ui::allocate({ImGui::GetContentRegionAvail().x, 16}, ui::Sense::hover);
    ui::paint_text(*ImGui::GetWindowDrawList(), {row.min.x, row.center().y}, ui::Align2::left_center(), std::string(title),
                   ui::family_font("medium", 12.0f), secondary_text(theme));
}

void roles_section(const MemberRoles& roles, const PopoutInputs& in, PopoutOutcome& out);

// The private note: an edit of at most 256 characters; leaving it with a
// changed note reports the note to save.
void note_section(const PopoutInputs& in, float width, PopoutOutcome& out) {
    ImGui::Dummy({0, 24});
    section_title(i18n::tr("Note (only visible to you)"), in.theme);
    ImGui::Dummy({0, 4});
    const std::string_view loaded = in.note.value_or("");
    ImGui::PushID("profile_note");
    ImGui::PushID(static_cast<int>(in.popout.user.id.get() ^ (in.popout.user.id.get() >> 32)));
    ui::Memory& memory = ui::context().memory();
    const ImGuiID kept_id = ImGui::GetID("buffer");
    const std::string* kept = memory.get<std::string>(kept_id);
    std::string buffer = kept ? *kept : std::string(loaded);
    ui::TextEditOptions field;
    field.multiline = true;
    field.char_limit = ui::profile::kNoteLimit;
    field.hint = std::string(i18n::tr("Click to add a note"));
    field.width = width;
    field.font = ui::default_font(14.0f);
    field.colors.text = in.theme.text_normal;
    field.colors.hint = in.theme.text_muted;
    // Asked for from outside: taken once the profile is there.
    const bool take_focus = in.focus_note && in.profile;
    if (take_focus) {
        out.note_focus_taken = true;
        ui::focus_text_edit(ImGui::GetID("edit"));
    }
    const auto edit = ui::text_edit("edit", buffer, field);
    if (take_focus) ImGui::SetScrollHereY(0.5f);
    if (edit.response.has_focus) {
        out.note_draft = ui::profile::note_to_save(buffer, loaded);
        memory.insert_persisted(kept_id, std::move(buffer));
    } else {
        memory.remove<std::string>(kept_id);
        if (edit.response.lost_focus) out.note_to_save = ui::profile::note_to_save(buffer, loaded);
    }
    ImGui::PopID();
    ImGui::PopID();
}

// The bio as message text, clipped at 54 points; "View Full Bio" below a longer one.
void bio_section(const PopoutInputs& in, std::string_view bio, float width, PopoutOutcome& out) {
    ImGui::Dummy({0, 6});
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    const ImVec2 reach = window.DC.CursorMaxPos;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::PushClipRect(at, {at.x + width, at.y + 54.0f}, true);
    content::MarkupStyle style{.size = 14, .color = in.theme.text_normal, .line_height = std::nullopt, .mention_name = in.mention_name};
    // Beside a direct message the bio's lines stand 18 apart, its emoji 19.25 across.
    if (in.mode == CardMode::panel) {
        style.line_height = 18.0f;
        style.emoji_size = 19.25f;
    }
    content::markup_text(bio, in.palette, style, width);
    ImGui::PopClipRect();
    const auto clip = ui::profile::bio_clip(window.DC.CursorMaxPos.y - at.y);
    window.DC.CursorMaxPos = reach;  // the hidden rest does not make the card taller
    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy({width, clip.shown});
    if (!clip.view_full) return;
    ImGui::Dummy({0, 4});
    const auto link = ui::label(std::string(i18n::tr("View Full Bio")), ui::default_font(12.0f), in.theme.header_primary,
                                ui::Sense::click);
    ui::pointing_hand_on_hover(link);
    if (link.hovered)
        ImGui::GetWindowDrawList()->AddLine({link.min.x, link.max.y - 1.5f}, {link.max.x, link.max.y - 1.5f},
                                            ui::imgui(in.theme.header_primary));
    if (link.clicked) out.open_full_profile = true;
}

}  // namespace

namespace {

// The member's roles as chips (three until unfolded), "+" to pick a role to
// give, and the picker's rows.
void roles_section(const MemberRoles& roles, const PopoutInputs& in, PopoutOutcome& out) {
    if (in.mode == CardMode::full) {
        ImGui::Dummy({0, 24});
        section_title(i18n::tr("Roles"), in.theme);
        ImGui::Dummy({0, 6});
    } else if (in.popout.user.bot) {
        ImGui::Dummy({0, 12});
        ui::label(std::string(i18n::tr("Roles")), ui::default_font(12.0f), in.theme.header_primary);
        ImGui::Dummy({0, 10});
    } else {
        ImGui::Dummy({0, 14});
    }
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const ImGuiID open_id = ImGui::GetID("##roles_open");
    const ImGuiID adding_id = ImGui::GetID("##roles_adding");
    const bool open = storage.GetBool(open_id);
    const ImU32 outline = in.themed ? IM_COL32(20, 20, 20, 20) : ui::imgui(in.theme.border);
    const float row_left = ImGui::GetCursorScreenPos().x;
    const float row_right = row_left + ui::available_width();
    // Chips flow left to right and wrap at the row's end.
    const auto place = [&](float item_width, bool first) {
        if (first) return;
        ImGui::SameLine(0, 4);
        if (ImGui::GetCursorScreenPos().x + item_width > row_right) ImGui::NewLine();
    };
    const std::size_t shown = ui::profile::roles_shown(roles.shown.size(), open);
    bool first = true;
    for (std::size_t i = 0; i < shown; ++i) {
        const auto& role = roles.shown[i];
        const RoleChipView view{role.id, role.name, role.color, role.icon, role.removable};
        const float chip_width = ui::profile::role_chip_width(ui::measure(role.name, ui::default_font(12.0f)).x,
                                                              role.icon.has_value(), role.removable, row_right - row_left);
        place(chip_width, first);
        first = false;
        ImGui::PushID(static_cast<int>(i));
        if (role_chip(view, in.popout.user.id.get(), outline, in.theme, row_right - ImGui::GetCursorScreenPos().x))
            out.role_change = std::pair{role.id, false};
        ImGui::PopID();
    }
    if (!open && roles.shown.size() > ui::profile::kRolesFolded) {
        const std::string more = fmt::format("+{}", roles.shown.size() - ui::profile::kRolesFolded);
        const auto font = ui::default_font(12.0f);
        const float w = ui::measure(more, font).x + 16;
        place(w, first);
        first = false;
        const ui::Response chip = ui::allocate({w, 24}, ui::Sense::click, ImGui::GetID("##roles_more"));
        ImDrawList& list = *ImGui::GetWindowDrawList();
        if (chip.hovered) list.AddRectFilled(chip.min, chip.max, IM_COL32(19, 18, 17, 31), 8.0f);
        list.AddRect({chip.min.x + 0.5f, chip.min.y + 0.5f}, {chip.max.x - 0.5f, chip.max.y - 0.5f}, outline, 8.0f);
        ui::paint_text(list, {chip.min.x + 7, chip.center().y}, ui::Align2::left_center(), more, font, secondary_text(in.theme));
        ui::pointing_hand_on_hover(chip);
        if (chip.hovered) ui::tooltip_text(i18n::tr("Show all roles"));
        if (chip.clicked) storage.SetBool(open_id, true);
    }
    if (!roles.can_manage) return;
    place(24, first);
    const ui::Response add = ui::allocate({24, 24}, ui::Sense::click, ImGui::GetID("##roles_add"));
    const ImU32 ink = ui::imgui(add.hovered ? in.theme.header_primary : in.theme.interactive_normal);
    const ImVec2 c = add.center();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddLine({c.x - 5, c.y}, {c.x + 5, c.y}, ink, 1.5f);
    list.AddLine({c.x, c.y - 5}, {c.x, c.y + 5}, ink, 1.5f);
    ui::pointing_hand_on_hover(add);
    if (add.hovered) ui::tooltip_text(i18n::tr("Add Role"));
    if (add.clicked) storage.SetBool(adding_id, !storage.GetBool(adding_id));
    if (!storage.GetBool(adding_id)) return;
    // The picker: a frame of the roles that may be given.
    const float width = row_right - row_left;
    ImGui::SetCursorScreenPos({row_left, ImGui::GetCursorScreenPos().y + 4});
    const ImVec2 frame_top = ImGui::GetCursorScreenPos();
    ImDrawListSplitter layers;
    layers.Split(&list, 2);
    layers.SetCurrentChannel(&list, 1);
    ImGui::Dummy({0, 4});
    if (roles.addable.empty())
        ui::label(std::string(i18n::tr("No roles you can add.")), ui::default_font(13.0f), in.theme.text_muted);
    for (const auto& role : roles.addable) {
        ImGui::PushID(static_cast<int>(role.id.get() ^ (role.id.get() >> 32)));
        const ui::Response row = ui::allocate({width, 28}, ui::Sense::click, ImGui::GetID("##pick_role"));
        ImGui::PopID();
        ui::pointing_hand_on_hover(row);
        if (row.hovered) list.AddRectFilled(row.min, row.max, IM_COL32(25, 24, 23, 41), 4.0f);
        list.AddCircleFilled({row.min.x + 12, row.center().y}, 5.0f,
                             ui::imgui(role.color ? ui::profile::opaque(role.color) : in.theme.interactive_normal));
        ui::paint_text(list, {row.min.x + 24, row.center().y}, ui::Align2::left_center(), role.name, ui::default_font(13.0f),
                       in.theme.text_normal);
        if (row.clicked) {
            out.role_change = std::pair{role.id, true};
            storage.SetBool(adding_id, false);
        }
    }
    ImGui::Dummy({0, 4});
    const float frame_bottom = ImGui::GetCursorScreenPos().y;
    layers.SetCurrentChannel(&list, 0);
    list.AddRectFilled(frame_top, {frame_top.x + width, frame_bottom}, ui::imgui(in.theme.bg_floating), 8.0f);
    list.AddRect(frame_top, {frame_top.x + width, frame_bottom}, ui::imgui(in.theme.border), 8.0f);
    layers.Merge(&list);
}

}  // namespace

namespace {

// The role's icon on the CDN, else its emoji's picture.
std::optional<std::string> role_icon(const discord::model::Role& role) {
    if (role.icon && !role.icon->empty())
        return ui::cdn_prefix() + "role-icons/" + role.id.to_string() + "/" + *role.icon + ".png?size=40";
    if (role.unicode_emoji && !role.unicode_emoji->empty()) return emoji::image_code(*role.unicode_emoji);
    return std::nullopt;
}

}  // namespace

MemberRoles member_roles(const Store& store, discord::model::Id guild, discord::model::Id user) {
    MemberRoles out;
    const auto server = store.guilds.find(guild);
    if (server == store.guilds.end()) return out;
    constexpr std::uint64_t kManageRoles = 0x10000000;
    const bool owner = store.me && server->second.owner_id == store.me->id;
    const bool manage = (store.guild_permissions(guild) & kManageRoles) != 0;
    // My highest role's position bounds what I may hand out.
    std::int32_t mine = -1;
    if (const auto my = store.my_roles.find(guild); my != store.my_roles.end())
        for (const auto& role : server->second.roles)
            if (std::ranges::find(my->second, role.id) != my->second.end()) mine = std::max(mine, role.position);
    out.can_manage = manage;
    const auto editable = [&](const discord::model::Role& role) {
        return manage && !role.managed && role.id != guild && (owner || role.position < mine);
    };
    std::vector<discord::model::Id> held;
    if (const auto member = store.members.find(GuildUser{guild, user}); member != store.members.end())
        held = member->second.roles;
    std::vector<const discord::model::Role*> ordered;
    for (const auto& role : server->second.roles) ordered.push_back(&role);
    std::ranges::stable_sort(ordered, std::greater<>(), &discord::model::Role::position);
    for (const auto* role : ordered) {
        if (role->id == guild) continue;
        const bool has = std::ranges::find(held, role->id) != held.end();
        if (has) out.shown.push_back({role->id, role->name, role->color, editable(*role), role_icon(*role)});
        else if (editable(*role)) out.addable.push_back({role->id, role->name, role->color, true, role_icon(*role)});
    }
    return out;
}

std::vector<std::string> bot_command_names(const boost::json::value& index, discord::model::Id bot) {
    std::vector<std::string> names;
    const auto* object = index.if_object();
    if (!object) return names;
    const std::string bot_id = bot.to_string();
    const auto text_of = [](const boost::json::value* v) {
        return v && v->is_string() ? std::string(v->get_string()) : std::string();
    };
    // The bot's application: its own id, or the application whose bot it is.
    std::vector<std::string> apps{bot_id};
    if (const auto* list = object->if_contains("applications"); list && list->is_array())
        for (const auto& app : list->get_array()) {
            const auto* entry = app.if_object();
            if (!entry) continue;
            const auto* owner = entry->if_contains("bot");
            if (owner && owner->is_object() && text_of(owner->get_object().if_contains("id")) == bot_id)
                apps.push_back(text_of(entry->if_contains("id")));
        }
    const auto* commands = object->if_contains("application_commands");
    if (!commands || !commands->is_array()) return names;
    for (const auto& command : commands->get_array()) {
        const auto* entry = command.if_object();
        if (!entry || std::ranges::find(apps, text_of(entry->if_contains("application_id"))) == apps.end()) continue;
        auto name = text_of(entry->if_contains("name"));
        if (!name.empty() && std::ranges::find(names, name) == names.end()) names.push_back(std::move(name));
    }
    return names;
}

bool popout_closes(bool may_close, bool escape, bool pressed_outside, std::uint64_t frame, std::uint64_t opened_frame) {
    if (!may_close) return false;
    return escape || (pressed_outside && outside_press_counts(frame, opened_frame));
}

namespace {

// The card as tall as it was last drawn (its content decides), a guess before its first frame.
float drawn_popout_height() {
    const ImGuiWindow* window = ImGui::FindWindowByName("##user_popout");
    return window && window->Size.y > 0 ? window->Size.y : 420.0f;
}

}  // namespace

void note_field(const PopoutInputs& in, float width, PopoutOutcome& out) { note_section(in, width, out); }

PopoutOutcome run_popout(const PopoutInputs& in, std::string& text) {
    PopoutOutcome out;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // Kept inside the window, 8 points from its edges where it fits.
    const float height_placed = drawn_popout_height();
    const ImVec2 at{std::clamp(in.popout.anchor.x, 8.0f, std::max(8.0f, screen.x - kWidth - 8.0f)),
                    std::clamp(in.popout.anchor.y, 8.0f, std::max(8.0f, screen.y - height_placed - 8.0f))};
    const auto card = overlays::framed_window(
        "##user_popout", {.pos = at, .pivot = {0, 0}, .width = kWidth, .height = std::nullopt, .padding = {0, 0}},
        ui::profile_popout_frame(in.theme).look,
        [&] {
            profile_card(in, text, out);
        });
    // A card that grew (its profile arrived) is placed anew in the next frame, drawn at once.
    if (drawn_popout_height() != height_placed) ui::context().request_repaint();
    const bool pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    out.pressed_outside = pressed && !card.contains(ImGui::GetIO().MousePos);
    return out;
}

namespace {

constexpr float kHeader = 105.0f;
constexpr float kButtonSide = 32.0f;
constexpr float kThemedBorder = 4.0f;

// The measures that differ between the pop-out, the floating card, the
// panel and the full profile's column.
struct ModeGeometry {
    ImVec2 avatar_offset;
    float body_below_avatar_top;
    bool buttons;
    ImVec2 button_corner;  // from the header's right and top
    float header = kHeader;
    float avatar = kAvatar;
    float body_left = kInset, body_right = kInset;  // the body's margins
};
// The panel's sections; the full profile lays its own out much as the panel does.
bool panel_like(CardMode mode) { return mode == CardMode::panel || mode == CardMode::full; }

ModeGeometry geometry(CardMode mode) {
    switch (mode) {
        case CardMode::floating: return {{16, 60}, 93, false, {0, 0}};
        case CardMode::panel: return {{18, 59}, 95, true, {10, 10}};
        // The full profile's buttons stand in a row under its names instead.
        case CardMode::full: return {{32, 80}, 140, false, {0, 0}, 140, 120, 32, 24};
        default: return {{16, 61}, 91, true, {12, 8}};
    }
}

// The banner's top corners: the panel's are fixed, the others follow the card's frame.
float banner_radius(CardMode mode, float inset) {
    if (mode == CardMode::panel) return 4.0f;
    return std::max(0.0f, (mode == CardMode::full ? 16.0f : 8.0f) - inset);
}

// The bubble's origin and widest width.
std::pair<ImVec2, float> bubble_place(const PopoutInputs& in, ImVec2 banner_min, ImVec2 top) {
    switch (in.mode) {
        case CardMode::floating:
            return {{top.x + geometry(in.mode).avatar_offset.x + kAvatar + 14, top.y + kHeader - 10},
                    std::max(ui::profile::kBubbleMinWidth, in.width - kAvatar - 46)};
        case CardMode::full: return {{top.x + 172, top.y + 132}, std::max(ui::profile::kBubbleMinWidth, in.width - 188)};
        case CardMode::panel: return {{banner_min.x + 109, banner_min.y + 98}, 181.0f};
        default: return {{banner_min.x + 105, banner_min.y + 98}, 181.0f};
    }
}

// The react and reply buttons over another user's bubble, shown while the
// pointer is over the bubble or them.
void reaction_strip(const PopoutInputs& in, ImVec2 bubble_min, ImVec2 bubble_max, ui::Color32 fill, ImU32 outline,
                    std::string_view status, PopoutOutcome& out) {
    const ImVec2 min{bubble_max.x - 68, bubble_min.y - 16};
    const ImVec2 max{min.x + 60, min.y + 30};
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const auto inside = [&](ImVec2 a, ImVec2 b) { return mouse.x >= a.x && mouse.x < b.x && mouse.y >= a.y && mouse.y < b.y; };
    // A button of the strip held down blocks the window's hover: the strip
    // stays for the release that makes the click.
    if (!ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) ||
        !(inside(bubble_min, bubble_max) || inside(min, max)))
        return;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled({min.x + 0.5f, min.y + 0.5f}, {max.x - 0.5f, max.y - 0.5f}, ui::imgui(fill), 15.0f);
    list.AddRect({min.x + 0.5f, min.y + 0.5f}, {max.x - 0.5f, max.y - 0.5f}, outline, 15.0f);
    const auto button = [&](const char* id, float x, std::string_view tip) {
        const ui::Response r = ui::interact({x, min.y + 3}, {x + 26, min.y + 27}, ImGui::GetID(id), ui::Sense::click);
        if (r.hovered) {
            ui::pointing_hand_on_hover(r);
            list.AddRectFilled(r.min, r.max, IM_COL32(25, 24, 23, 41), 8.0f);
            ui::tooltip_text(tip);
        }
        return r;
    };
    const auto glyph = [&](const ui::Response& r, const char* icon) {
        ui::paint_text(list, r.center(), ui::Align2::center_center(), icon, ui::family_font("icons", 16.0f),
                       in.theme.header_primary);
    };
    const auto react = button("##status_react", min.x + 3, i18n::tr("React to status"));
    glyph(react, "\uE76E");
    const auto reply = button("##status_reply", min.x + 31, i18n::tr("Reply to status"));
    glyph(reply, "\uE7A7");
    if (react.clicked) {
        out.react_to_status = std::string(status);
        out.react_anchor = {react.min.x, react.max.y};
    }
    if (reply.clicked) out.reply_to_status = std::string(status);
}

ui::Color32 opaque_rgb(std::uint32_t rgb) { return ui::profile::opaque(rgb); }

// The status text in at most two rows of the wrap width, the second cut with "…".
std::vector<std::string> status_rows(std::string_view text, const ui::FontId& font, float wrap) {
    std::vector<std::string> rows;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        const std::string_view word = text.substr(at, space == std::string_view::npos ? text.size() - at : space - at);
        const std::string tried = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (!line.empty() && ui::measure(tried, font).x > wrap) {
            rows.push_back(line);
            if (rows.size() == 1) {
                line = std::string(text.substr(at));  // the rest, cut below when too wide
                break;
            }
        }
        line = tried;
        at = space == std::string_view::npos ? text.size() : space + 1;
    }
    if (!line.empty() || rows.empty()) rows.push_back(line);
    if (rows.size() > 2) rows.resize(2);
    return rows;
}

// The status bubble beside the avatar: the status, or "Add Status" on my own card.
void status_bubble(const PopoutInputs& in, ImVec2 banner_min, ImVec2 top, PopoutOutcome& out) {
    const bool has_text = in.custom_status && !in.custom_status->empty();
    const bool has_emoji = in.status_emoji.has_value();
    if (!has_text && !has_emoji && !in.own) return;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const auto [origin, widest] = bubble_place(in, banner_min, top);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const bool hovered = in.own && mouse.x >= origin.x && mouse.x < origin.x + widest && mouse.y >= origin.y &&
                         mouse.y < origin.y + 36 && ImGui::IsWindowHovered();
    const bool add_status = !has_text && !has_emoji;
    const std::string shown = has_text     ? std::string(*in.custom_status)
                              : add_status ? std::string(i18n::tr("Add Status"))
                                           : std::string();
    const ui::Color32 text_colour = has_text || hovered ? in.theme.text_normal : in.theme.text_muted;
    const auto font = ui::default_font(14.0f);
    const bool text_shown = !shown.empty();
    const float wrap = ui::profile::bubble_wrap_width(widest, has_emoji, text_shown);
    float text_width = 0;
    std::vector<ui::GalleyPtr> galleys;
    if (text_shown)
        for (auto& row : status_rows(shown, font, wrap)) {
            galleys.push_back(ui::layout_one_row(std::move(row), font, text_colour, wrap));
            text_width = std::max(text_width, ui::galley_size(*galleys.back()).x);
        }
    const auto size =
        ui::profile::bubble_size(static_cast<int>(galleys.size()), text_width, has_emoji, text_shown, widest);
    ui::Color32 fill;
    if (in.themed) {
        const bool dark = ui::profile::luma(in.themed->primary) < 0.5f;
        const ui::Color32 c = ui::profile::hue_shade(in.themed->primary, dark);
        const float k[3] = {dark ? 29.333f : 170.0f, dark ? 30.0f : 170.0f, dark ? 33.333f : 170.0f};
        const auto mix = [&](std::uint8_t v, int i) {
            return static_cast<std::uint8_t>(std::clamp(v / 3.0f + k[i] + 0.5f, 0.0f, 255.0f));
        };
        fill = ui::Color32::from_rgb(mix(c.r, 0), mix(c.g, 1), mix(c.b, 2));
    } else if (in.theme.light) {
        fill = ui::Color32::white();
    } else {
        const auto add = [](std::uint8_t v, int n) { return static_cast<std::uint8_t>(std::min(255, v + n)); };
        fill = ui::Color32::from_rgb(add(in.theme.bg_floating.r, 5), add(in.theme.bg_floating.g, 5),
                                     add(in.theme.bg_floating.b, 6));
    }
    const ImVec2 max{origin.x + size.width, origin.y + size.height};
    if (hovered && mouse.x < max.x && mouse.y < max.y) {
        const float lift = in.theme.light ? 0.0f : 10.2f;
        const auto shade = [&](std::uint8_t v) {
            return static_cast<std::uint8_t>(std::clamp(v * 0.96f + lift + 0.5f, 0.0f, 255.0f));
        };
        fill = ui::Color32::from_rgb(shade(fill.r), shade(fill.g), shade(fill.b));
    }
    const ImU32 outline = in.themed ? IM_COL32(66, 66, 70, 112) : ui::imgui(in.theme.border);
    const ImU32 fill_u = ui::imgui(fill);
    list.AddRectFilled({origin.x, origin.y + 1}, {max.x, max.y + 1}, IM_COL32(0, 0, 0, 36), 16.0f);
    list.AddCircleFilled({origin.x + 2, origin.y - 10}, 4.5f, fill_u);
    list.AddCircle({origin.x + 2, origin.y - 10}, 4.5f, outline);
    list.AddRectFilled({origin.x + 0.5f, origin.y + 0.5f}, {max.x - 0.5f, max.y - 0.5f}, fill_u, 16.0f);
    list.AddRect({origin.x + 0.5f, origin.y + 0.5f}, {max.x - 0.5f, max.y - 0.5f}, outline, 16.0f);
    list.AddCircleFilled({origin.x + 20, origin.y + 2}, 9.5f, fill_u);
    list.AddCircle({origin.x + 20, origin.y + 2}, 9.5f, outline);
    list.AddRectFilled({origin.x + 1, origin.y + 1}, {max.x - 1, max.y - 1}, fill_u, 15.0f);
    if (has_emoji) {
        const float side = size.emoji_slot == 32.0f ? 32.0f : 16.0f;
        const float band = std::max(std::min(size.text_height, 18.0f), side);
        const ImVec2 at{origin.x + 13, origin.y + 9 + (band - side) / 2};
        const auto image = ui::load_image(*in.status_emoji, {side, side});
        if (image.state == ui::ImageState::ready) ui::paint_texture(list, image, at, {at.x + side, at.y + side});
    }
    const float row_height = galleys.empty() ? 0.0f : size.text_height / static_cast<float>(galleys.size());
    for (std::size_t i = 0; i < galleys.size(); ++i) {
        const float h = ui::galley_size(*galleys[i]).y;
        ui::paint_galley(list, {origin.x + 13 + size.emoji_slot, origin.y + 9 + row_height * i + (row_height - h) / 2},
                         galleys[i]);
    }
    if (!in.own) {
        if (!in.popout.user.bot) reaction_strip(in, origin, max, fill, outline, in.custom_status.value_or(""), out);
        return;
    }
    ImGui::SetCursorScreenPos(origin);
    if (ImGui::InvisibleButton("##status_bubble", {size.width, size.height})) out.edit_custom_status = true;
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
}

// The friend button left of More: adds them, offers to remove a friend,
// shows a request already sent; a blocked user gets none.
void friend_button(const PopoutInputs& in, ImVec2 min, PopoutOutcome& out) {
    using discord::model::RelationshipType;
    if (in.relationship == RelationshipType::blocked) return;
    const bool friends = in.relationship == RelationshipType::friend_;
    const bool sent = in.relationship == RelationshipType::outgoing_request;
    const std::string_view tip = friends ? i18n::tr("Friend") : sent ? i18n::tr("Friend Request Sent") : i18n::tr("Add Friend");
    const ImGuiID id = card_button_id("profile_friend", in.popout.user.id, in.mode);
    // Over a banner a dark disc; in the full profile's row a plain square.
    const auto style = in.mode == CardMode::full ? IconButtonStyle::plain : IconButtonStyle::overlay;
    const ui::Response button =
        icon_button(min, {min.x + kButtonSide, min.y + kButtonSide}, id,
                    friends ? std::nullopt : std::optional<std::string_view>("\U000F100E"), tip, style, sent);
    ImGui::PushID(static_cast<int>(id));
    // A click on the button while its menu is open closes the menu: the press
    // closes every pop-up at the frame's end, so whether the menu was open is
    // taken when the press lands.
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const ImGuiID was_open = ImGui::GetID("menu_was_open");
    if (button.hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left))
        storage.SetBool(was_open, ImGui::IsPopupOpen("menu"));
    if (button.clicked && !sent) {
        if (!friends) out.add_friend = true;
        else if (!storage.GetBool(was_open)) ImGui::OpenPopup("menu");
    }
    // Below the button, so it covers neither the button nor More beside it.
    ImGui::SetNextWindowPos({min.x, min.y + kButtonSide + 6}, ImGuiCond_Appearing);
    // The menus' frame, painted at the size the pop-up took last frame.
    const ui::HostFrame frame = ui::channel_menu_frame(in.theme);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, frame.padding);
    ImGui::PushStyleVar(ImGuiStyleVar_PopupBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_PopupBg, IM_COL32(0, 0, 0, 0));
    const bool open = ImGui::BeginPopup("menu");
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
    if (open) {
        const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
        ui::paint_panel(*ImGui::GetWindowDrawList(), at, {at.x + size.x, at.y + size.y}, frame.look);
        // The menu is in front: Escape closes it alone.
        if (ui::escape_pressed()) ImGui::CloseCurrentPopup();
        if (friends::remove_friend_menu(in.palette)) {
            out.remove_friend = true;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    ImGui::PopID();
}

// The full profile's row under the names, for somebody else: Message (or Add
// Friend when we are not related), the friend button (or a square Message),
// then More.
void full_mode_buttons(const PopoutInputs& in, PopoutOutcome& out) {
    const auto user = in.popout.user.id;
    const bool related = in.relationship != discord::model::RelationshipType::none;
    ImGui::Dummy({0, 24});
    const ImVec2 row = ImGui::GetCursorScreenPos();
    const std::optional<std::uint32_t> themed = in.themed ? std::optional(in.themed->primary) : std::nullopt;
    const ui::Response pill = related ? pill_button(card_button_id("profile_pill_message", user, in.mode), themed,
                                                    "\uE8BD", i18n::tr("Message"))
                                      : pill_button(card_button_id("profile_pill_add_friend", user, in.mode), themed,
                                                    "\U000F100E", i18n::tr("Add Friend"));
    if (pill.clicked) (related ? out.send : out.add_friend) = true;
    ImVec2 slot{pill.max.x + 8, row.y};
    const auto square = [&slot](const char* name, discord::model::Id id, const char* glyph, std::string_view tip) {
        return icon_button(slot, {slot.x + kButtonSide, slot.y + kButtonSide}, card_button_id(name, id, CardMode::full),
                           glyph, tip, IconButtonStyle::plain)
            .clicked;
    };
    if (related) friend_button(in, slot, out);
    else if (square("profile_message_full", user, "\uE8BD", i18n::tr("Message"))) out.send = true;
    slot.x += kButtonSide + 8;
    if (square("profile_more_full", user, "\uE712", i18n::tr("More"))) out.open_menu = ImVec2{slot.x + kButtonSide + 8, slot.y};
    ImGui::SetCursorScreenPos(row);
    ImGui::Dummy({slot.x + kButtonSide - row.x, kButtonSide});
}

// "Edit Profile" on my own card: the profile's primary colour (the theme's
// accent without one), 19 % of black laid over it while hovered.
bool edit_profile_button(const PopoutInputs& in, float width) {
    const ui::Response r = ui::allocate({width, 32}, ui::Sense::click, ImGui::GetID("edit_profile"));
    ui::pointing_hand_on_hover(r);
    ui::Color32 fill = in.themed ? opaque_rgb(in.themed->primary) : in.theme.accent;
    if (r.hovered) {
        const auto darker = [](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(v * 0.81f + 0.5f, 0.0f, 255.0f)); };
        fill = {darker(fill.r), darker(fill.g), darker(fill.b),
                static_cast<std::uint8_t>(std::clamp(fill.a * 0.81f + 48.45f + 0.5f, 0.0f, 255.0f))};
    }
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 min{r.min.x + 0.5f, r.min.y + 0.5f}, max{r.max.x - 0.5f, r.max.y - 0.5f};
    list.AddRectFilled(min, max, ui::imgui(fill), 8.0f);
    list.AddRect(min, max, IM_COL32(20, 20, 20, 20), 8.0f, 0, 1.0f);
    const auto font = ui::family_font("medium", 14.0f);
    const std::string label(i18n::tr("Edit Profile"));
    const float text_width = std::min(ui::measure(label, font).x, std::max(0.0f, r.width() - 36));
    const float left = r.center().x - (text_width + 20) / 2, y = r.center().y;
    ui::paint_text(list, {left + 8, y}, ui::Align2::center_center(), "\uE70F", ui::family_font("icons", 16.0f),
                   ui::Color32::white());
    ui::paint_box_label(list, {left + 20, r.min.y}, {left + 20 + text_width, r.max.y}, label, font, ui::Color32::white(), 0);
    return r.clicked;
}

// The banner, its buttons, the avatar with its ring and presence, and the status bubble.
void card_header(const PopoutInputs& in, ImVec2 top, float width, PopoutOutcome& out) {
    const auto& user = in.popout.user;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // A themed card's border frames the banner too.
    const float inset = in.themed ? kThemedBorder : 0.0f;
    const ImVec2 banner_min{top.x + inset, top.y + inset};
    const ModeGeometry shape = geometry(in.mode);
    const ImVec2 banner_max{top.x + width - inset, top.y + shape.header};
    const float radius = banner_radius(in.mode, inset);
    const std::uint32_t colour = ui::profile::banner_colour(in.profile, in.themed.has_value(), in.avatar_colour);
    list.AddRectFilled(banner_min, banner_max, ui::imgui(opaque_rgb(colour)), radius, ImDrawFlags_RoundCornersTop);
    if (const auto banner = in.profile ? in.profile->banner_url() : std::nullopt)
        ui::paint_image_cover(list, banner_min, banner_max, ui::still_image_url(*banner), radius);

    if (shape.buttons) {
        const ImVec2 more{top.x + width - shape.button_corner.x - kButtonSide, top.y + shape.button_corner.y};
        if (!in.own && !user.bot) friend_button(in, {more.x - 40, more.y}, out);
        if (more_button(more, user.id, in.mode)) out.open_menu = ImVec2{more.x + kButtonSide + 8, more.y};
    }

    const float side = shape.avatar;
    const ImVec2 avatar_min{top.x + shape.avatar_offset.x, top.y + shape.avatar_offset.y};
    const ImVec2 avatar_max{avatar_min.x + side, avatar_min.y + side};
    const ImVec2 centre{avatar_min.x + side / 2, avatar_min.y + side / 2};
    // The ring is the card's own background: the full profile's window, elsewhere the floating card's.
    const ui::Color32 ring = in.themed                       ? in.themed->card_primary
                             : in.mode == CardMode::full ? in.theme.bg_primary
                                                         : in.theme.bg_floating;
    list.AddCircleFilled(centre, side / 2 + 6, ui::imgui(ring), 48);
    const std::string name = user.global_name && !user.global_name->empty() ? *user.global_name : user.username;
    ui::avatar(list, avatar_min, avatar_max, ui::user_avatar_uri(user, 160, true), name);
    ImGui::SetCursorScreenPos(avatar_min);
    // The full profile shows the picture large; elsewhere the avatar opens the full profile.
    const bool full = in.mode == CardMode::full;
    if (ImGui::InvisibleButton("##profile_avatar", {side, side})) (full ? out.open_avatar : out.open_full_profile) = true;
    if (ImGui::IsItemHovered()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        if (!full) list.AddCircleFilled(centre, side / 2, IM_COL32(0, 0, 0, 102), 48);
    }
    if (const auto decoration = ui::avatar_decoration_url(user, false))
        ui::paint_image_cover(list, {avatar_min.x - side * 0.1f, avatar_min.y - side * 0.1f},
                              {avatar_max.x + side * 0.1f, avatar_max.y + side * 0.1f}, *decoration, 0.0f);
    ui::paint_status_dot(list, in.status, ring, {avatar_max.x - 0.15f * side, avatar_max.y - 0.15f * side},
                         0.1f * side);
    status_bubble(in, banner_min, top, out);
}

}  // namespace

namespace {

// The name in its styles (a link to the full profile but on the floating
// card), a bot's tag after it, and beside them the note icon while the
// pointer is on another user's card.
void display_name_row(const PopoutInputs& in, float right, PopoutOutcome& out) {
    const auto& user = in.popout.user;
    // The name is a link on the pop-out and the panel; the full profile shows it larger.
    const bool full = in.mode == CardMode::full;
    const bool interactive = in.mode == CardMode::popout || in.mode == CardMode::panel;
    const float height = in.mode == CardMode::floating ? 22.0f : full ? 32.0f : 24.0f;
    const ImVec2 row = ImGui::GetCursorScreenPos();
    ImGui::Dummy({std::max(1.0f, right - row.x), height});
    const float centre = row.y + height / 2;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const bool tagged_mode = in.mode != CardMode::floating;
    const float tag = tagged_mode ? ui::app_tag_width(user) : 0.0f;
    const auto font = ui::family_font("bold", full ? 24.0f : 20.0f);
    const std::string name = ui::truncate_to_width(in.name, font, std::max(0.0f, right - row.x - (tag > 0 ? tag + 4 : 0.0f)));
    const ImVec4 drawn = ui::paint_display_name(list, ui::Align2::left_center(), name, font,
                                                {row.x, centre - (interactive ? 1.0f : 0.0f)}, in.name_style,
                                                in.theme.header_primary);
    float running = drawn.z + 4;
    if (interactive) {
        const ui::Response link = ui::interact({drawn.x, drawn.y}, {drawn.z, drawn.w}, ImGui::GetID("##profile_name"),
                                               ui::Sense::click);
        ui::pointing_hand_on_hover(link);
        if (link.hovered) list.AddLine({drawn.x, drawn.w - 2}, {drawn.z, drawn.w - 2}, ui::imgui(in.theme.header_primary), 1.5f);
        if (link.clicked) out.open_full_profile = true;
    }
    if (tagged_mode)
        if (const auto [tagged, tag_end] = ui::paint_app_tag(list, user, in.palette, running, centre); tagged)
            running = tag_end + 4;
    if (!interactive || in.own || user.bot || in.extras.hide_personal) return;
    // Held down, the icon blocks the window's hover; it stays for its release.
    if (!ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem)) return;
    const ImVec2 at{running, centre - 12};
    if (at.x + 24 > right) return;  // no room beside the name
    if (note_icon(at, in.note && !in.note->empty() ? in.note : std::nullopt,
                  user.id.get() * 4 + static_cast<std::uint64_t>(in.mode), in.theme))
        out.edit_note = true;
}

// Items placed left to right that wrap to a new row when the next does not fit.
struct WrapRow {
    float right = 0, gap = 0;
    bool first = true;
    void next(float width) {
        if (!first && ImGui::GetItemRectMax().x + gap + width <= right) ImGui::SameLine(0, gap);
        first = false;
    }
};

// The own full profile's button that opens the server-tag picker: a plus
// without a tag, a chevron with one; its bottom-left corner when clicked.
std::optional<ImVec2> own_tag_button(const style::Theme& theme, bool has_tag, bool picker_open) {
    const ui::Response slot = ui::allocate({22, 20}, ui::Sense::click, ImGui::GetID("##own_tag_button"));
    ui::pointing_hand_on_hover(slot);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    if (slot.hovered || picker_open) list.AddRectFilled(slot.min, slot.max, IM_COL32(25, 24, 23, 41), 4.0f);
    ui::paint_text(list, slot.center(), ui::Align2::center_center(), has_tag ? "\uE70D" : "\uE710",
                   ui::family_font("icons", 10.0f), theme.interactive_normal);
    if (slot.hovered) ui::tooltip_text(i18n::tr("Server tag"));
    if (!slot.clicked) return std::nullopt;
    return ImVec2{slot.min.x, slot.max.y};
}

// The user name (a bot's with its discriminator), pronouns, the server-tag
// chip, the own profile's tag button and the badge row, in a row that wraps.
void header_block(const PopoutInputs& in, float right, PopoutOutcome& out) {
    const auto& user = in.popout.user;
    std::string name = user.username;
    if (user.bot && user.discriminator && !user.discriminator->empty() && *user.discriminator != "0")
        name += "#" + *user.discriminator;
    const auto pronouns = in.profile ? ui::profile::profile_pronouns(*in.profile) : std::nullopt;
    const bool floating = in.mode == CardMode::floating;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {pronouns || floating ? 6.0f : 9.33f, floating ? 3.0f : 2.0f});
    WrapRow row{.right = right, .gap = ImGui::GetStyle().ItemSpacing.x};
    const auto font = ui::default_font(14.0f);
    row.next(ui::measure(name, font).x);
    header_text(in.theme, name, 0);
    if (pronouns) {
        row.next(6 + row.gap + ui::measure(*pronouns, font).x + 2);
        const ui::Response dot = ui::allocate({6, 24}, ui::Sense::hover);
        ImGui::GetWindowDrawList()->AddCircleFilled(dot.center(), 2.0f, ui::imgui(in.theme.header_primary));
        ImGui::SameLine();
        if (header_text(in.theme, *pronouns, 2).hovered) ui::tooltip_text(i18n::tr("Pronouns"));
    }
    const auto tag = user.server_tag();
    const BadgeRowInputs badges{.badges = in.extras.badges,
                                .earnable = in.extras.earnable,
                                .registry = in.extras.registry,
                                .user_since = in.extras.user_since,
                                .bot = user.bot,
                                .own = in.own,
                                .themed = in.themed.has_value(),
                                .theme = in.theme};
    const std::size_t badge_count = badge_row_count(badges);
    const bool listed = in.extras.registry != profiles::RegistryStatus::not_listed;
    // The floating card starts the tag and badges on a row of their own.
    if (floating && (tag || badge_count > 0 || listed || user.bot || user.system)) row.first = true;
    if (tag) {
        const ImU32 outline = ui::imgui(in.themed ? style::Colour{6, 6, 6, 10} : style::Colour{25, 24, 23, 41});
        row.next(ui::server_tag_chip_width(tag->first, tag->second.has_value()));
        const ImVec2 corner = ImGui::GetCursorScreenPos();
        if (ui::server_tag_chip(tag->first, tag->second, outline, in.theme))
            if (const auto guild = user.server_tag_guild()) {
                const ImVec2 mouse = ImGui::GetIO().MousePos;
                out.open_server_profile = {*guild, ImGui::IsMousePosValid(&mouse) ? mouse : corner};
            }
    }
    if (in.own && in.mode == CardMode::full) {
        row.next(22);
        if (const auto corner = own_tag_button(in.theme, tag.has_value(), in.tag_picker_open)) out.toggle_tag_picker = corner;
    }
    if (badge_count > 0 || listed) {
        row.next(ui::profile::badge_row_width(badge_count, listed, user.bot));
        auto click = badge_row(badges);
        if (click.link) out.open_link = std::move(*click.link);
        if (click.own_badges) out.open_badges_page = true;
    }
    ImGui::PopStyleVar();
}

// A bot's commands under their heading: a chip for each of the first four,
// in a row that wraps; a click chooses the command.
void command_chips(const PopoutInputs& in, float width, PopoutOutcome& out) {
    ImGui::Dummy({0, 12});
    const ui::Response heading = ui::allocate({width, 16}, ui::Sense::hover);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ui::paint_text(list, {heading.min.x, heading.center().y}, ui::Align2::left_center(), std::string(i18n::tr("Commands")),
                   ui::family_font("bold", 12.0f), in.theme.header_primary);
    ImGui::Dummy({0, 8});
    const auto font = ui::family_font("medium", 14.0f);
    const float left = ImGui::GetCursorScreenPos().x;
    WrapRow row{.right = left + width, .gap = 6};
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {6, 6});
    for (const auto& name : in.commands.first(std::min<std::size_t>(in.commands.size(), 4))) {
        const std::string text = "/" + name;
        const float chip_width = std::min(ui::measure(text, font).x + 24, width);
        row.next(chip_width);
        const ui::Response chip = ui::allocate({chip_width, 32}, ui::Sense::click, ImGui::GetID(("command_chip" + name).c_str()));
        ui::pointing_hand_on_hover(chip);
        const ImVec2 min{chip.min.x + 0.5f, chip.min.y + 0.5f}, max{chip.max.x - 0.5f, chip.max.y - 0.5f};
        list.AddRectFilled(min, max, chip.hovered ? IM_COL32(32, 30, 29, 51) : IM_COL32(19, 18, 17, 31), 8.0f);
        list.AddRect(min, max, ui::imgui(in.theme.border), 8.0f, 0, 1.0f);
        ui::paint_box_label(list, {chip.min.x + 12, chip.min.y}, {chip.max.x - 12, chip.max.y}, text, font,
                            in.theme.header_primary, 0);
        if (chip.clicked) out.command = name;
    }
    ImGui::PopStyleVar();
}

// The badges, mutuals, commands, games, activities and roles between the bio and the note.
void card_middle(const PopoutInputs& in, float body_width, PopoutOutcome& out) {
    const auto& user = in.popout.user;
    const auto& extras = in.extras;
    const bool interactive = in.mode != CardMode::floating;
    if (in.load_error) {
        ui::wrapped(i18n::tr_args("Couldn't load the full profile: {error}", {{"error", *in.load_error}}),
                    ui::default_font(12.0f), in.theme.text_muted);
    } else if (in.loading) {
        // Three bars stand for what is still coming.
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const ImU32 fill = ui::imgui(ui::Color32{16, 15, 15, 26});
        ImGui::Dummy({0, 12});
        for (const float fraction : {0.62f, 0.9f, 0.74f}) {
            const ImVec2 at = ImGui::GetCursorScreenPos();
            list.AddRectFilled(at, {at.x + body_width * fraction, at.y + 12}, fill, 6.0f);
            ImGui::Dummy({body_width * fraction, 12});
            ImGui::Dummy({0, 8});
        }
    }
    if (in.mode == CardMode::full && !in.own) full_mode_buttons(in, out);
    // The full profile has its own mutual friends and servers tabs.
    if (in.mode != CardMode::full && !in.own && in.profile && (extras.mutual_friends || extras.mutual_servers)) {
        ImGui::Dummy({0, panel_like(in.mode) ? 8.0f : 12.0f});
        const ui::Color32 ring = in.themed ? in.themed->card_primary : in.theme.bg_floating;
        if (const auto clicked = mutuals_row({.friends = extras.mutual_friends,
                                              .servers = extras.mutual_servers,
                                              .friend_faces = extras.friend_faces,
                                              .server_faces = extras.server_faces,
                                              .ring = ring,
                                              .theme = in.theme},
                                             body_width))
            out.open_mutuals = clicked;
    }
    if (interactive && user.bot && !user.system) {
        ImGui::Dummy({0, 12});
        if (add_app_button(in.theme, body_width)) out.open_link = ui::profile::add_app_url(user.id);
    }
    if (const auto bio = in.profile ? ui::profile::profile_bio(*in.profile) : std::nullopt)
        bio_section(in, *bio, body_width, out);
    if (!in.commands.empty()) command_chips(in, body_width, out);
    if (panel_like(in.mode)) {
        ImGui::Dummy({0, 20});
        dated_section(in.theme, i18n::tr_contextual(i18n::marked("a profile's section with the date the account was created\x04" "Member Since")), extras.account_date);
    }
    if (in.mode == CardMode::full && extras.friends_since) {
        ImGui::Dummy({0, 24});
        dated_section(in.theme, i18n::tr("Friends Since"), *extras.friends_since);
    }
    if (interactive && in.profile && !extras.games.empty()) {
        ImGui::Dummy({0, panel_like(in.mode) ? 12.0f : 4.0f});
        if (game_collection_row(extras.games, in.themed.has_value(), in.theme, body_width)) out.open_game_collection = true;
    } else if (in.profile && !extras.games.empty()) {
        ImGui::Dummy({0, 12});
        if (game_card(extras.games, in.theme, body_width, user.id.get())) out.open_game_collection = true;
    }
    for (std::size_t i = 0; i < extras.activities.size(); ++i) {
        ImGui::Dummy({0, 2});
        ImGui::PushID(static_cast<int>(i));
        const auto report = activity_card({.view = extras.activities[i],
                                           .own = in.own,
                                           .listening_along = in.listening_along,
                                           .now_ms = extras.now_ms,
                                           .theme = in.theme},
                                          body_width);
        ImGui::PopID();
        if (report.listen_along) out.listen_along = true;
        if (report.repaint_after && (!out.repaint_after || *report.repaint_after < *out.repaint_after))
            out.repaint_after = report.repaint_after;
    }
    if (in.roles && (!in.roles->shown.empty() || in.roles->can_manage)) roles_section(*in.roles, in, out);
    // The full profile's note stands below its connections.
    if (!in.own && !user.bot && in.mode != CardMode::full) note_section(in, body_width, out);
}

// The effect over the card, dimmed while the pointer is on it.
void card_effect(const PopoutInputs& in, ImVec2 top, float height, PopoutOutcome& out) {
    const auto& extras = in.extras;
    if (!extras.effect) return;
    const ImVec2 bottom{top.x + in.width, top.y + height};
    const bool hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows) && ImGui::IsMouseHoveringRect(top, bottom);
    const int salt = in.mode == CardMode::popout ? 0 : in.mode == CardMode::floating ? 2 : in.mode == CardMode::panel ? 3 : 4;
    const auto repaint = paint_effect(*ImGui::GetWindowDrawList(), top, bottom,
                                      {.effect = *extras.effect,
                                       .effect_id = extras.effect_id,
                                       .user_id = in.popout.user.id.get(),
                                       .salt = salt,
                                       .hovered = hovered,
                                       .now = extras.effect_now,
                                       .pixels_per_point = extras.pixels_per_point,
                                       .window_active = extras.window_active,
                                       .reduced_motion = extras.reduced_motion});
    if (repaint && (!out.repaint_after || *repaint < *out.repaint_after)) out.repaint_after = repaint;
}

}  // namespace

namespace {

// "Message @{name}" in a framed box with the emoji button at its end, which
// hands the box the keyboard; Enter asks to send.
void message_box(const PopoutInputs& in, float width, std::string& text, PopoutOutcome& out) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const float b = in.themed ? 0.0f : 1.0f;
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max{min.x + width, min.y + 44 + 2 * b};
    ImGui::Dummy({width, max.y - min.y});
    const ImVec2 after = ImGui::GetCursorScreenPos();
    const float centre = (min.y + max.y) / 2;
    const ImGuiID field = ImGui::GetID("profile_dm");
    ui::TextEditOptions box;
    box.font = ui::default_font(16.0f);
    box.colors.text = in.theme.header_primary;
    // The emoji button at the right end, laid out first: it takes the pointer
    // over itself, the field every other press in the frame.
    bool emoji_clicked = false;
    const auto emoji_button = [&] {
        const ImVec2 emoji_min{max.x - 44, centre - 16};
        const ui::Response emoji =
            ui::interact(emoji_min, {emoji_min.x + 32, emoji_min.y + 32}, ImGui::GetID("profile_dm_emoji"), ui::Sense::click);
        ui::pointing_hand_on_hover(emoji);
        if (emoji.hovered) list.AddRectFilled(emoji.min, emoji.max, ui::imgui(ui::Color32{19, 18, 17, 31}), 8.0f);
        ui::paint_text(list, emoji.center(), ui::Align2::center_center(), "\uE76E", ui::family_font("icons", 18.0f),
                       emoji.hovered ? in.theme.interactive_hover : in.theme.interactive_normal);
        emoji_clicked = emoji.clicked;
    };
    ImGui::SetCursorScreenPos(min);
    const auto framed = ui::framed_field("profile_dm", text, box,
                                         {.width = width,
                                          .height = max.y - min.y,
                                          .padding = {15 + b, 0},
                                          .padding_right = 4,
                                          .centre_line = true,
                                          .trail = 44,
                                          .fill = in.themed ? ui::imgui(ui::Color32{31, 31, 31, 31}) : IM_COL32(0, 0, 0, 31),
                                          .border = {.colour = in.themed ? 0u : ui::imgui(in.theme.border), .inset = 0.5f},
                                          .fill_inset = in.themed ? 0.0f : 0.5f,
                                          .painter = &list},
                                         emoji_button);
    if (framed.edit.submitted) out.send = true;
    ImGui::SetCursorScreenPos(after);
    if (in.focus_message || emoji_clicked) ui::focus_text_edit(field);
    const ImVec2 at{min.x + 15 + b, centre};
    if (text.empty()) {
        const std::string_view name = in.name;
        const std::string hint = in.extras.status_reply ? i18n::tr_args("Reply to {name}'s status", {{"name", name}})
                                                        : i18n::tr_args("Message @{name}", {{"name", name}});
        ui::paint_text(list, {at.x, centre}, ui::Align2::left_center(),
                       ui::truncate_to_width(hint, ui::default_font(14.0f), framed.edit.response.width()), ui::default_font(14.0f),
                       in.theme.text_muted);
    }
}

}  // namespace

void profile_card(const PopoutInputs& in, std::string& text, PopoutOutcome& out) {
    const float width = in.width;
    const auto& user = in.popout.user;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    // A themed card's background, as tall as the card was last frame.
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const ImGuiID height_id = ImGui::GetID("##card_height");
    if (in.themed) {
        const float height = storage.GetFloat(height_id, 420.0f);
        ui::profile::themed_card(list, top, {top.x + width, top.y + height}, 8.0f, kThemedBorder,
                                 opaque_rgb(in.themed->primary), opaque_rgb(in.themed->accent), in.themed->card_primary,
                                 in.themed->card_accent);
    }
    card_header(in, top, width, out);

    const ModeGeometry shape = geometry(in.mode);
    const float body_width = width - shape.body_left - shape.body_right;
    ImGui::SetCursorScreenPos({top.x + shape.body_left, top.y + shape.avatar_offset.y + shape.body_below_avatar_top});
    ImGui::BeginGroup();
    // The pop-out's body scrolls once it is taller than the screen leaves room for.
    const bool scrolls = in.mode == CardMode::popout;
    const ImGuiID body_height_id = ImGui::GetID("##body_height");
    float body_right = top.x + width - shape.body_right, inner_width = body_width;
    if (scrolls) {
        // The screen less what the card holds besides the body (as last drawn) and its margins.
        const float inset = in.themed ? kThemedBorder : 0.0f;
        const float screen = ImGui::GetIO().DisplaySize.y;
        const ImGuiID shown_id = ImGui::GetID("##body_shown");
        const float card_height = storage.GetFloat(height_id, -1.0f), shown = storage.GetFloat(shown_id, -1.0f);
        const float around = card_height > 0 && shown > 0 ? card_height - shown : (148 + inset) + (78 + inset);
        const float limit = std::max(120.0f, screen - 20 - around);
        const float last = storage.GetFloat(body_height_id, 0.0f);
        const float height = last > 0 ? std::min(std::ceil(last), limit) : limit;
        storage.SetFloat(shown_id, height);
        const std::string body_id = "profile_popout_body_" + user.id.to_string();
        ImGui::BeginChild(body_id.c_str(), {body_width, height}, false,
                          ImGuiWindowFlags_NoBackground);
        inner_width = ImGui::GetContentRegionAvail().x;
        body_right = ImGui::GetCursorScreenPos().x + inner_width;
        ImGui::BeginGroup();
    }
    ImGui::PushTextWrapPos(body_right);
    display_name_row(in, body_right, out);
    header_block(in, body_right, out);
    card_middle(in, inner_width, out);
    ImGui::PopTextWrapPos();
    if (scrolls) {
        ImGui::EndGroup();
        storage.SetFloat(body_height_id, ImGui::GetItemRectSize().y);
        ImGui::EndChild();
    }
    ImGui::Dummy({0, 10});
    if (in.mode == CardMode::floating || in.mode == CardMode::full) {
        // The floating card and the full profile carry no message box of their own.
    } else if (in.own) {
        if (edit_profile_button(in, body_width)) out.edit_profile = true;
    } else {
        ImGui::Dummy({0, 6});
        message_box(in, body_width, text, out);
    }
    ImGui::EndGroup();
    ImGui::Dummy({width, kInset});
    const float height = ImGui::GetCursorScreenPos().y - top.y;
    storage.SetFloat(height_id, height);
    card_effect(in, top, height, out);
}

}  // namespace kestrava::profile_hosts
