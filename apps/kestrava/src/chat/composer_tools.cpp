#include "chat/composer_tools.hpp"

#include <algorithm>

#include <date/tz.h>

#include "chat/composer_popups.hpp"
#include "content/compose_view.hpp"
#include "chat/mention_encoding.hpp"
#include "i18n/i18n.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "style/theme.hpp"
#include "ui/glyphs.hpp"
#include "ui/host_frames.hpp"
#include "ui/modal.hpp"
#include "ui/keys.hpp"
#include "ui/layers.hpp"
#include "ui/motion.hpp"
#include "ui/popup_place.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/tooltip.hpp"
#include "util/utf8.hpp"

namespace kestrava::chat {

using discord::model::Id;

namespace {
constexpr float kScheduleMenuWidth = 172.0f;

struct ToolsMenu {
    std::optional<content::ComposerAction> chosen;
    ImVec4 rect{0, 0, 0, 0};
    bool hovered = false;
    std::optional<ui::LayerId> layer;
};

// The tools menu in its frame, 8 above the "+" button: its actions, then "Schedule Message".
ToolsMenu compose_tools_menu_area(const ImVec4& button, const ui::HostFrame& frame, const ui::Palette& palette,
                                  std::optional<std::uint64_t> permissions, bool threads_allowed, bool& schedule_submenu) {
    ToolsMenu out;
    // The menu's rows are 38 points each.
    const float height =
        38.0f * static_cast<float>(content::composer_menu_actions(permissions, threads_allowed).size() + 1) + 16;
    const float width = content::composer_menu_width(permissions, threads_allowed) + 16;
    out.hovered = ui::popup_area("composer_plus_menu", {button, ui::PopupSide::above, 8.0f}, [&] {
                      out.layer = ui::current_layer();
                      const ImVec2 menu_at = ImGui::GetWindowPos();
                      ui::paint_panel(*ImGui::GetWindowDrawList(), menu_at, {menu_at.x + width, menu_at.y + height},
                                      frame.look);
                      ImGui::SetCursorScreenPos({menu_at.x + frame.padding.x, menu_at.y + frame.padding.y});
                      ImGui::BeginGroup();
                      out.chosen = content::composer_menu(palette, permissions, threads_allowed, schedule_submenu);
                      ImGui::EndGroup();
                      ImGui::Dummy({width - 8, 8});
                      out.rect = {menu_at.x, menu_at.y, menu_at.x + width, menu_at.y + height};
                  }).hovered;
    return out;
}

struct ScheduleMenu {
    std::optional<content::SchedulePreset> preset;
    bool custom = false;
    bool hovered = false;
    std::optional<ui::LayerId> layer;
};

// The presets, a line, then "Custom...", in the tools menu's frame 12 right of
// it and centred on its vertical middle.
ScheduleMenu schedule_menu_area(const ImVec4& menu_rect, const ui::HostFrame& frame, const ui::Palette& palette) {
    ScheduleMenu out;
    const auto presets = content::schedule_presets(i18n::system_clock());
    const float sub_height = 38.0f * static_cast<float>(presets.size() + 1) + 2.0f * static_cast<float>(presets.size()) +
                             4 + 1 + 6 + 2 * frame.padding.y;
    // 172 wide, wider when a preset's label needs it: a weekday cut before its time reads as nothing.
    float column = std::max(kScheduleMenuWidth, ui::menu_item_width(i18n::tr("Custom..."), false));
    for (const auto& option : presets) column = std::max(column, ui::menu_item_width(option.label, false));
    const float sub_width = column + 2 * frame.padding.x;
    // Placed at the size it is drawn, known before it is: from its first frame it lies inside the window.
    const float middle = (menu_rect.y + menu_rect.w) / 2;
    const ImVec4 beside{menu_rect.x, middle - sub_height / 2, menu_rect.z, middle + sub_height / 2};
    const ImVec2 place = ui::place_popup({beside, ui::PopupSide::right, 12.0f}, {sub_width, sub_height}, ui::popup_bounds());
    out.hovered = ui::popup_area("composer_schedule_menu", place, [&] {
                      out.layer = ui::current_layer();
                      const ImVec2 sub_at = ImGui::GetWindowPos();
                      ImDrawList& list = *ImGui::GetWindowDrawList();
                      ui::paint_panel(list, sub_at, {sub_at.x + sub_width, sub_at.y + sub_height}, frame.look);
                      ImGui::SetCursorScreenPos({sub_at.x + frame.padding.x, sub_at.y + frame.padding.y});
                      ImGui::BeginGroup();
                      ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 2});
                      // The rows take the width the area has: its frame is held at the column's width inside.
                      ImGui::Dummy({column, 0});
                      for (const auto& option : presets)
                          if (ui::menu_item(palette, std::nullopt, option.label, std::nullopt, false, true).clicked)
                              out.preset = option;
                      ImGui::Dummy({column, 4 - 2});
                      const ImVec2 line = ImGui::GetCursorScreenPos();
                      list.AddLine({line.x + 4, line.y + 0.5f}, {line.x + column - 4, line.y + 0.5f}, frame.look.border,
                                   1.0f);
                      ImGui::Dummy({column, 1 + 6 - 2});
                      out.custom =
                          ui::menu_item(palette, std::nullopt, i18n::tr("Custom..."), std::nullopt, false, true).clicked;
                      ImGui::PopStyleVar();
                      ImGui::EndGroup();
                      ImGui::Dummy({sub_width - frame.padding.x, frame.padding.y});
                  }).hovered;
    return out;
}

}  // namespace

std::string format_schedule_time(std::chrono::sys_seconds instant, std::chrono::seconds offset) {
    const std::chrono::seconds local = instant.time_since_epoch() + offset;
    std::string time = i18n::format_local(i18n::uses_24_hour() ? "%H:%M" : "%-I:%M %p", local);
    std::ranges::transform(time, time.begin(), [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    const std::string date = i18n::format_local("%-d %B", local);
    return i18n::tr_args("{date} at {time}", {{"date", date}, {"time", time}});
}

std::expected<ScheduleRequest, std::string> schedule_message(const Store& store, const ScheduledSend& schedule,
                                                             std::string_view text,
                                                             std::chrono::system_clock::time_point now) {
    const std::string content = encode_mentions(store, util::trim_white_space(text), schedule.channel);
    auto body = content::schedule_body(schedule.channel, content, schedule.instant, now);
    if (!body) return std::unexpected(std::move(body.error()));
    return ScheduleRequest{std::move(*body), format_schedule_time(schedule.instant, schedule.offset)};
}

void ComposerTools::take_incoming(const Store& store, Id channel, std::string& text, ImGuiID field_id,
                                  ToolsOutcome& outcome) {
    for (IncomingFiles& incoming : attachment_inbox().take()) {
        if (incoming.channel && desktop_asks_ > 0) --desktop_asks_;
        const Id target = incoming.channel.value_or(channel);
        std::visit(
            [&](auto& item) {
                using T = std::decay_t<decltype(item)>;
                if constexpr (std::is_same_v<T, PastedFiles>) {
                    for (auto& toast : attachments_.attach_files(store, target, item.paths))
                        outcome.toasts.push_back(std::move(toast));
                } else if constexpr (std::is_same_v<T, PastedImage>) {
                    if (auto refused = attachments_.add_image(store, target, std::move(item.png)))
                        outcome.toasts.push_back(std::move(*refused));
                } else if (target == channel) {
                    if (ui::TextEditState* field = ui::text_edit_state(field_id)) field->insert(text, item.text, false);
                    else text += item.text;
                    outcome.text_changed = true;
                }
            },
            incoming.item);
    }
    outcome.waiting_for_desktop = desktop_asks_ > 0;
}

void ScheduledTexts::keep(Id channel, std::string text) { waiting_.emplace_back(channel, std::move(text)); }

void ScheduledTexts::answered(bool accepted) {
    if (waiting_.empty()) return;
    if (!accepted) refused_.push_back(std::move(waiting_.front()));
    waiting_.pop_front();
}

std::vector<std::pair<Id, std::string>> ScheduledTexts::take_refused() { return std::exchange(refused_, {}); }

ScheduledTexts& scheduled_texts() {
    static ScheduledTexts texts;
    return texts;
}

void give_back(std::string& draft, std::string refused) {
    if (!draft.empty()) refused += "\n" + draft;
    draft = std::move(refused);
}

void ComposerTools::paste_key(Id channel, const DesktopFiles& desktop, ToolsOutcome& outcome) {
    if (!ImGui::GetIO().KeyCtrl || !ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_V), false)) return;
    // Only when the desktop answers does the field leave the paste to it.
    if (request_paste(channel, desktop, outcome)) consume_key(ImGuiKey_V);
}

bool ComposerTools::request_paste(Id channel, const DesktopFiles& desktop, ToolsOutcome& outcome) {
    if (!desktop.read_clipboard || !desktop.read_clipboard(channel)) return false;
    ++desktop_asks_;
    outcome.waiting_for_desktop = true;
    return true;
}

void ComposerTools::strip(Id channel, const ui::Palette& palette, float width) {
    const auto list = attachments_.list(channel);
    if (list.empty()) return;
    if (const auto removed = attachment_strip(list, previews_, palette, width)) {
        previews_.forget(list[*removed].key);
        attachments_.remove(channel, *removed);
    }
}

void ComposerTools::plus_button(Id channel, std::optional<std::uint64_t> permissions, bool threads_allowed,
                                const DesktopFiles& desktop, const ui::Palette& palette, ToolsOutcome& outcome) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ui::Response button = ui::interact(at, {at.x + 32, at.y + 32}, ImGui::GetID("composer_plus"), ui::Sense::click);
    ui::pointing_hand_on_hover(button);
    const bool open = menu_for_ == channel;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 centre{at.x + 16, at.y + 16};
    const ui::Color32 colour = button.hovered || open ? palette.interactive_hover : palette.interactive_normal;
    list.AddCircleFilled(centre, 11.0f, ui::imgui(colour));
    list.AddLine({centre.x - 5, centre.y}, {centre.x + 5, centre.y}, ui::imgui(palette.bg_floating), 2.0f);
    list.AddLine({centre.x, centre.y - 5}, {centre.x, centre.y + 5}, ui::imgui(palette.bg_floating), 2.0f);
    if (button.clicked) {
        menu_for_ = open ? std::nullopt : std::optional(channel);
        schedule_submenu_ = false;
    }
    if (menu_for_ != channel) return;
    // Escape closes both menus, scheduling nothing.
    if (ui::escape_pressed()) {
        menu_for_.reset();
        schedule_submenu_ = false;
        return;
    }

    const ui::HostFrame frame = ui::compose_tools_menu_frame(style::current_theme());
    const ToolsMenu menu =
        compose_tools_menu_area({at.x, at.y, at.x + 32, at.y + 32}, frame, palette, permissions, threads_allowed,
                                schedule_submenu_);
    ScheduleMenu schedule;
    if (schedule_submenu_) schedule = schedule_menu_area(menu.rect, frame, palette);
    if (schedule.preset) {
        const i18n::Clock clock = i18n::system_clock();
        const auto offset = clock.zone ? clock.zone->get_info(schedule.preset->instant).offset : std::chrono::seconds(0);
        scheduled_ = ScheduledSend{channel, schedule.preset->instant, offset};
        menu_for_.reset();
        schedule_submenu_ = false;
    }
    // A dialog opening from the menus takes their place: they do not fade out over it.
    const auto close_menus_at_once = [&] {
        for (const auto& layer : {menu.layer, schedule.layer})
            if (layer) ui::motion::close_at_once(*layer);
    };
    if (schedule.custom) {
        outcome.custom_schedule = true;
        menu_for_.reset();
        close_menus_at_once();
    }
    if (!menu.chosen) {
        // A press anywhere but the "+", the menu and its submenu closes both.
        if (ImGui::IsMouseClicked(0) && !button.hovered && !menu.hovered && !schedule.hovered) menu_for_.reset();
        if (!menu_for_) schedule_submenu_ = false;
        return;
    }
    menu_for_.reset();
    schedule_submenu_ = false;
    switch (*menu.chosen) {
    case content::ComposerAction::upload_file:
        if (desktop.choose_files && desktop.choose_files(channel)) {
            ++desktop_asks_;
            outcome.waiting_for_desktop = true;
        } else {
            outcome.toasts.push_back(std::string(i18n::tr("Couldn't open the file chooser.")));
        }
        break;
    case content::ComposerAction::create_poll:
        outcome.open_poll = true;
        close_menus_at_once();
        break;
    case content::ComposerAction::use_apps: outcome.use_apps = true; break;
    case content::ComposerAction::create_thread: outcome.create_thread = true; break;
    }
}

void ComposerTools::schedule_bar(Id channel, const ui::Palette& palette, float width) {
    if (!scheduled_for(channel)) return;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled({at.x - 8, at.y - 4}, {at.x + width + 8, at.y + 26}, ui::imgui(palette.bg_secondary), 8.0f,
                       ImDrawFlags_RoundCornersTop);
    // 14 points in from the frame's sides, which stand 8 points outside the text's column.
    ui::paint_text(list, {at.x + 6, at.y + 11}, ui::Align2::left_center(),
                   i18n::tr_args("Scheduling message for {when}",
                                 {{"when", format_schedule_time(scheduled_->instant, scheduled_->offset)}}),
                   ui::default_font(14.0f), palette.text_normal);
    const ImVec2 centre{at.x + width - 15, at.y + 11};
    const ui::Response cancel = ui::interact({centre.x - 9, centre.y - 9}, {centre.x + 9, centre.y + 9},
                                             ImGui::GetID("cancel_schedule"), ui::Sense::click);
    ui::pointing_hand_on_hover(cancel);
    list.AddCircleFilled(centre, 8.0f, ui::imgui(cancel.hovered ? palette.interactive_hover : palette.interactive_muted));
    paint_close_glyph(list, centre, "\uE711", 8.0f, palette.bg_floating);
    ui::tooltip_text_on_hover(cancel, std::string(i18n::tr("Cancel scheduling")));
    if (cancel.clicked) scheduled_.reset();
    ImGui::Dummy({width, 30});
}

}  // namespace kestrava::chat
