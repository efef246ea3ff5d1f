#include "server_settings/emoji_page.hpp"

#include <imgui/imgui.h>

#include <algorithm>

#include "discord/model/user.hpp"
#include "i18n/i18n.hpp"
#include "server_settings/expression_parts.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/moderation_pages.hpp"
#include "store/store.hpp"
#include "ui/avatar.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/keys.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;
using discord::model::User;

std::uint32_t emoji_slots(std::int64_t tier) {
    switch (tier) {
        case 1: return 100;
        case 2: return 150;
        case 3: return 250;
        default: return 50;
    }
}

std::vector<const json::value*> emojis_by_animation(const json::array& list, bool animated) {
    std::vector<const json::value*> out;
    for (const auto& element : list) {
        const json::value* flag = fields::find(element, "animated");
        const bool is_animated = flag && flag->is_bool() && flag->get_bool();
        if (is_animated == animated) out.push_back(&element);
    }
    return out;
}

bool may_change_expression(std::uint64_t permissions, std::optional<Id> me, std::optional<Id> uploader) {
    if (permissions & kPermManageExpressions) return true;
    return (permissions & kPermCreateExpressions) && me && uploader && *me == *uploader;
}

namespace {

bool emoji_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string emoji_rename_filtered(std::string_view typed) {
    std::string out;
    for (const char c : typed)
        if (emoji_name_char(c)) out.push_back(c);
    return out;
}

bool emoji_rename_sendable(std::string_view typed, std::string_view current) {
    return typed.size() >= 2 && typed.size() <= 32 && typed != current && std::ranges::all_of(typed, emoji_name_char);
}

namespace {

struct EmojiRow {
    Id id;
    std::string name;
    bool animated = false;
    std::optional<User> uploader;
};

std::optional<EmojiRow> read_emoji_row(const json::value& element) {
    const auto id = fields::get_id(element, "id");
    if (!id) return std::nullopt;
    return EmojiRow{.id = *id,
                    .name = fields::get_text(element, "name"),
                    .animated = fields::get_bool(element, "animated"),
                    .uploader = read_user(fields::find(element, "user"))};
}

struct EmojiContext {
    const PageView& view;
    std::uint64_t permissions = 0;
    std::optional<Id> me;
    const std::vector<const json::value*>& pass;
};

bool delete_in_flight(const Draft& draft, Id emoji) {
    return std::ranges::any_of(draft.pending, [&](const PendingCall& call) {
        return call.kind.tag == PendingKind::DeleteEmoji && call.kind.id == emoji;
    });
}

// Queues the rename when it passes the rule; `current` is the emoji's name now.
void commit_rename(const PageView& view, Id emoji, const std::string& typed, std::string_view current) {
    if (emoji_rename_sendable(typed, current)) view.actions.push_back(act::RenameEmoji{.emoji = emoji, .name = typed});
}

void open_rename(const EmojiContext& context, const EmojiRow& row) {
    Draft& draft = context.view.draft;
    if (auto previous = std::exchange(draft.emoji_rename, std::nullopt)) {
        for (const json::value* element : context.pass)
            if (fields::get_id(*element, "id") == previous->first)
                commit_rename(context.view, previous->first, previous->second, fields::get_text(*element, "name"));
    }
    draft.emoji_rename = std::pair{row.id, row.name};
}

void name_cell(const EmojiContext& context, const EmojiRow& row, ImVec2 min, ImVec2 max, bool may_change) {
    const PageView& view = context.view;
    Draft& draft = view.draft;
    auto& list = *ImGui::GetWindowDrawList();
    const float cy = (min.y + max.y) / 2;
    const bool renaming = draft.emoji_rename && draft.emoji_rename->first == row.id;
    if (!renaming) {
        const ImVec2 after = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos(min);
        const ui::Response cell = ui::allocate({max.x - min.x, max.y - min.y}, may_change ? ui::Sense::click : ui::Sense::hover);
        ImGui::SetCursorScreenPos(after);
        if (may_change && cell.hovered) {
            list.AddRectFilled(cell.min, cell.max, IM_COL32(0, 0, 0, 40), 8);
            ui::pointing_hand_on_hover(cell);
        }
        ui::paint_text(list, {min.x, cy}, ui::Align2::left_center(), ":" + row.name + ":", ui::default_font(15),
                       view.theme.text_normal);
        if (may_change && cell.clicked) {
            open_rename(context, row);
            ui::focus_text_edit(ImGui::GetID("ss_emoji_rename"));
            ImGui::GetStateStorage()->SetBool(ImGui::GetID("ss_emoji_rename_fresh"), true);
        }
        return;
    }
    const ImVec2 after = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos({min.x, min.y + 4});
    std::string& typed = draft.emoji_rename->second;
    const auto out = ui::text_edit("ss_emoji_rename", typed, field_options(max.x - min.x, 32, {}, 1, 15));
    ImGui::SetCursorScreenPos(after);
    // The rename starts with the caret after the name.
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    if (storage.GetBool(ImGui::GetID("ss_emoji_rename_fresh")))
        if (ui::TextEditState* state = ui::text_edit_state(out.response.id)) {
            state->move_end(typed, false);
            storage.SetBool(ImGui::GetID("ss_emoji_rename_fresh"), false);
        }
    typed = emoji_rename_filtered(typed);
    if (!out.response.lost_focus && !out.submitted) return;
    auto rename = std::exchange(draft.emoji_rename, std::nullopt);
    if (ui::escape_pressed()) return;
    commit_rename(view, rename->first, rename->second, row.name);
}

void delete_button(const EmojiContext& context, const EmojiRow& row, ImVec2 centre, bool row_hovered, bool may_change) {
    const PageView& view = context.view;
    const bool busy = delete_in_flight(view.draft, row.id);
    if (!busy && !may_change) return;
    if (expression_delete_button(view, "ss_emoji_delete" + row.id.to_string(), centre, row_hovered, busy))
        view.draft.dialog_slot = DeleteEmojiConfirm{.emoji_name = row.name, .emoji_id = row.id};
}

void emoji_row(const EmojiContext& context, const EmojiRow& row, float width) {
    const PageView& view = context.view;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::PushID(row.id.to_string().c_str());
    const ui::Response r = ui::allocate({width, 56}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    const float cy = at.y + 28;
    const float uploader_x = at.x + width / 2;
    const bool may_change =
        may_change_expression(context.permissions, context.me, row.uploader ? std::optional(row.uploader->id) : std::nullopt);
    if (r.hovered) list.AddRectFilled({at.x, at.y + 2}, {at.x + width, at.y + 54}, IM_COL32(0, 0, 0, 24), 6);
    // A faint slot under the image, so an emoji still loading has its place.
    list.AddRectFilled({at.x + 8, cy - 16}, {at.x + 40, cy + 16}, ui::imgui(view.theme.bg_tertiary), 4);
    ui::paint_image_cover(list, {at.x + 8, cy - 16}, {at.x + 40, cy + 16}, ui::emoji_url(row.id.value, row.animated, 64), 0);
    name_cell(context, row, {at.x + 72, at.y + 8}, {uploader_x - 16, at.y + 48}, may_change);
    if (row.uploader) {
        const std::string shown = shown_user_name(*row.uploader);
        ui::avatar(list, {uploader_x, cy - 12}, {uploader_x + 24, cy + 12}, row.uploader->avatar_or_default(64), shown);
        list.PushClipRect({uploader_x + 32, at.y}, {at.x + width - 40, at.y + 56}, true);
        ui::paint_text(list, {uploader_x + 32, cy}, ui::Align2::left_center(), shown, ui::default_font(14), view.theme.text_normal);
        list.PopClipRect();
    }
    delete_button(context, row, {at.x + width - 18, cy}, r.hovered, may_change);
    ImGui::PopID();
    list.AddLine({at.x, at.y + 56}, {at.x + width, at.y + 56}, ui::imgui(view.theme.border), 1);
}

void emoji_pass(const PageView& view, const json::array& emojis, bool animated, std::uint32_t slots,
                std::uint64_t permissions, std::optional<Id> me) {
    const auto pass = emojis_by_animation(emojis, animated);
    const std::uint32_t free = pass.size() >= slots ? 0 : slots - static_cast<std::uint32_t>(pass.size());
    const std::string label(i18n::tr_runtime(animated ? i18n::marked("Animated Emoji") : i18n::marked("Emoji")));
    ui::label(i18n::tr_args("{label} — {n} slots available", {{"label", label}, {"n", std::to_string(free)}}),
              ui::default_font(16), view.theme.header_primary);
    space(12);
    if (pass.empty()) {
        ui::label(std::string(i18n::tr_runtime(animated ? i18n::marked("No animated emoji yet.")
                                                        : i18n::marked("No emoji yet. Upload one to get started."))),
                  ui::default_font(14), view.theme.text_muted);
        space(28);
        return;
    }
    const float width = std::min(view.width, ui::available_width());
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ui::allocate({width, 26}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    const ui::FontId bold = ui::family_font("bold", 12);
    ui::paint_text(list, {at.x, at.y + 13}, ui::Align2::left_center(), std::string(i18n::tr("IMAGE")), bold, view.theme.text_muted);
    ui::paint_text(list, {at.x + 72, at.y + 13}, ui::Align2::left_center(), std::string(i18n::tr("NAME")), bold, view.theme.text_muted);
    ui::paint_text(list, {at.x + width / 2, at.y + 13}, ui::Align2::left_center(), std::string(i18n::tr("UPLOADED BY")), bold,
                   view.theme.text_muted);
    list.AddLine({at.x, at.y + 26}, {at.x + width, at.y + 26}, ui::imgui(view.theme.border), 1);
    const EmojiContext context{.view = view, .permissions = permissions, .me = me, .pass = pass};
    for (const json::value* element : pass)
        if (auto row = read_emoji_row(*element)) emoji_row(context, *row, width);
    space(32);
}

void requirement_line(const style::Theme& theme, std::string_view english) {
    ui::wrapped("•  " + std::string(i18n::tr_runtime(english)), ui::default_font(14), theme.text_muted);
}

}  // namespace

void emoji_page(const PageView& view) {
    const Id guild = view.draft.target_id;
    const std::string id = guild.to_string();
    const Store& store = view.host.store();
    const Answer* server = view.host.result("ss:guild:" + id);
    const std::int64_t tier = server && *server ? fields::get_i64(**server, "premium_tier") : 0;
    const std::uint32_t slots = emoji_slots(tier);
    const std::uint64_t permissions = store.guild_permissions(guild);
    const std::optional<Id> me = store.me ? std::optional(store.me->id) : std::nullopt;

    page_title(view.theme, i18n::marked("Emoji"));
    ui::wrapped(i18n::tr_args("Add up to {slots} custom emoji that anyone can use in this server. Animated GIF emoji may "
                              "be used by members with Discord Zovar.",
                              {{"slots", std::to_string(slots)}}),
                ui::default_font(14), view.theme.text_muted);
    space(16);
    section_heading(view.theme, i18n::marked("UPLOAD REQUIREMENTS"));
    space(8);
    requirement_line(view.theme, i18n::marked("File type: JPEG, PNG, GIF, WEBP"));
    requirement_line(view.theme, i18n::marked("Recommended file size: 256 KB (Kestrava shrinks bigger still images for you)"));
    requirement_line(view.theme, i18n::marked("Recommended dimensions: 128x128"));
    requirement_line(view.theme, i18n::marked("Naming: Emoji names must be at least 2 characters long and can only contain "
                                              "alphanumeric characters and underscores"));
    space(16);
    const bool uploading = view.draft.pending_of(PendingKind::UploadEmoji);
    const bool may_upload = (permissions & (kPermCreateExpressions | kPermManageExpressions)) != 0;
    if (ui::button(view.palette, ui::ButtonKind::primary,
                   uploading ? i18n::marked("Uploading…") : i18n::marked("Upload Emoji"), may_upload && !uploading)
            .clicked)
        view.actions.push_back(act::UploadEmoji{});
    divider(view.theme);
    const json::value* loaded = loaded_or_status(view, "ss:emojis:" + id, "/guilds/" + id + "/emojis");
    if (!loaded) return;
    static const json::array kNoEmoji;
    const json::array& emojis = loaded->is_array() ? loaded->get_array() : kNoEmoji;
    emoji_pass(view, emojis, false, slots, permissions, me);
    emoji_pass(view, emojis, true, slots, permissions, me);
}

}  // namespace kestrava::server_settings
