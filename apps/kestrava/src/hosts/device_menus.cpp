#include "hosts/device_menus.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <memory>

#include "i18n/i18n.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"
#include "ui/voice_menu_rows.hpp"

namespace kestrava::hosts {
namespace {

namespace rows = ui::voice_menu;
using Action = VoiceMenuAction;
using Kind = VoiceMenuKind;

bool shows_input(Kind kind) { return kind == Kind::account_microphone || kind == Kind::bar_microphone; }
bool shows_output(Kind kind) { return kind == Kind::account_output || kind == Kind::bar_microphone; }

struct RowPass {
    const VoiceMenuView& view;
    VoiceMenuBody body{};
    std::optional<std::uint8_t> asked_list{};
    float asked_y = 0;
    bool over_rows = false;  // the pointer is on a row that is not a submenu row

    void submenu(const char* label, const std::string& value, std::uint8_t list) {
        const ui::Response row = rows::submenu_row(view.theme, label, value, view.state.open_list == list);
        if (row.hovered || row.clicked) {
            asked_list = list;
            asked_y = row.min.y;
        }
    }
    void note(const ui::Response& row) { over_rows = over_rows || row.hovered; }
    void slider(const char* id, const char* label, float value, float max, Action::Kind kind, bool decibels) {
        float shown = value;
        const auto change = decibels ? rows::db_slider_row(view.theme, id, label, shown, max)
                                     : rows::slider_row(view.theme, id, label, shown, max);
        if (change.changed || change.released)
            body.actions.push_back({.kind = kind, .value = decibels ? shown - 70 : shown, .drag_finished = change.released});
    }
};

void device_rows(RowPass& pass) {
    const Kind kind = pass.view.state.kind;
    const VoicePrefs& prefs = pass.view.prefs;
    if (shows_input(kind)) {
        pass.submenu(i18n::marked("Input Device"), pass.view.input_label, kInputDeviceList);
        pass.submenu(i18n::marked("Input Profile"), std::string(i18n::tr(profile_label(prefs))), kInputProfileList);
    }
    if (shows_output(kind)) pass.submenu(i18n::marked("Output Device"), pass.view.output_label, kOutputDeviceList);
    rows::separator(pass.view.theme);
    // The sliders and the meter between the separators count as the menu's rows.
    const float band_top = ImGui::GetCursorScreenPos().y;
    if (shows_input(kind)) {
        pass.slider("##input-volume", i18n::marked("Input Volume"), prefs.input_volume, 100, Action::Kind::input_volume,
                    false);
        if (pass.view.meter_shown)
            rows::level_meter(pass.view.theme, pass.view.input_level, std::clamp(prefs.input_sensitivity, -70.0f, 0.0f));
        pass.slider("##input-sensitivity", i18n::marked("Input Sensitivity"),
                    std::clamp(prefs.input_sensitivity, -70.0f, 0.0f) + 70, 70, Action::Kind::input_sensitivity, true);
    }
    if (shows_output(kind))
        pass.slider("##output-volume", i18n::marked("Output Volume"), prefs.output_volume, 200,
                    Action::Kind::output_volume, false);
    const float band_bottom = ImGui::GetCursorScreenPos().y;
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    const ImVec2 window = ImGui::GetWindowPos();
    if (pointer.y >= band_top && pointer.y < band_bottom && pointer.x >= window.x &&
        pointer.x <= window.x + ImGui::GetWindowWidth())
        pass.over_rows = true;
    rows::separator(pass.view.theme);
    if (kind == Kind::bar_microphone) {
        const auto row = rows::toggle_row(pass.view.theme, i18n::marked("Deafen"), pass.view.deafened);
        pass.note(row);
        if (row.clicked) pass.body.actions.push_back({.kind = Action::Kind::toggle_deafen});
    }
    if (shows_input(kind)) {
        const auto row = rows::toggle_row(pass.view.theme, i18n::marked("Listen to Microphone"), prefs.listen_to_mic);
        pass.note(row);
        ui::tooltip_text_on_hover(row, std::string(i18n::tr("Hear your own microphone while you're in a call.")));
        if (row.clicked) pass.body.actions.push_back({.kind = Action::Kind::listen_to_mic});
    }
    const auto settings = rows::item_row(pass.view.theme, rows::kSettingsGlyph, i18n::marked("Voice Settings"));
    pass.note(settings);
    if (settings.clicked) pass.body.actions.push_back({.kind = Action::Kind::voice_settings});
}

void more_option_rows(RowPass& pass) {
    const auto& theme = pass.view.theme;
    if (pass.view.can_invite) {
        const auto invite = rows::item_row(theme, rows::kInviteGlyph, i18n::marked("Invite to Voice"));
        pass.note(invite);
        if (invite.clicked) pass.body.actions.push_back({.kind = Action::Kind::invite});
        rows::separator(theme);
    }
    const auto non_video =
        rows::toggle_row(theme, i18n::marked("Show Non-Video Participants"), pass.view.prefs.show_non_video);
    pass.note(non_video);
    if (non_video.clicked) pass.body.actions.push_back({.kind = Action::Kind::show_non_video});
    rows::separator(theme);
    const auto settings = rows::item_row(theme, rows::kSettingsGlyph, i18n::marked("Voice & Video Settings"));
    pass.note(settings);
    if (settings.clicked) pass.body.actions.push_back({.kind = Action::Kind::voice_settings});
}

// A watched stream's menu: its volume, full screen, and Stop Watching.
void stream_rows(RowPass& pass) {
    const auto& theme = pass.view.theme;
    const std::uint64_t user = pass.view.state.target;
    float shown = pass.view.stream_volume;
    const std::string id = "vm_stream_vol" + std::to_string(user);
    const auto change = rows::slider_row(theme, id, i18n::marked("Stream Volume"), shown, 200);
    if (change.changed || change.released)
        pass.body.actions.push_back(
            {.kind = Action::Kind::stream_volume, .value = shown, .drag_finished = change.released, .user = user});
    rows::separator(theme);
    const auto full = rows::item_row(theme, std::nullopt, pass.view.stream_fullscreen ? i18n::marked("Exit Full Screen")
                                                                                      : i18n::marked("Full Screen"));
    pass.note(full);
    if (full.clicked) pass.body.actions.push_back({.kind = Action::Kind::stream_fullscreen, .user = user});
    const auto stop = rows::item_row(theme, std::nullopt, i18n::marked("Stop Watching"), true);
    pass.note(stop);
    if (stop.clicked) pass.body.actions.push_back({.kind = Action::Kind::stop_watching, .user = user});
}

float widest(const std::vector<DeviceChoice>& choices) {
    const auto font = ui::family_font("medium", 14.0f);
    float widest = 0;
    for (const auto& choice : choices)
        widest = std::max(widest, ui::measure(choice.device_id ? choice.label : i18n::tr("Default"), font).x);
    return widest;
}

// The device list as the host's pop-up draws it, after the menu.
std::function<void(std::vector<Action>&)> device_list_rows(const VoiceMenuView& view, bool input) {
    auto choices = std::make_shared<std::vector<DeviceChoice>>(input ? view.input_choices : view.output_choices);
    const style::Theme* theme = &view.theme;
    const bool listed = view.devices_listed;
    return [choices, theme, listed, input](std::vector<Action>& actions) {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
        for (std::size_t i = 0; i < choices->size(); ++i) {
            const DeviceChoice& choice = (*choices)[i];
            ImGui::PushID(static_cast<int>(i));
            const std::string_view label = choice.device_id ? std::string_view(choice.label) : i18n::marked("Default");
            if (rows::radio_row(*theme, label, choice.selected).clicked)
                actions.push_back({.kind = Action::Kind::choose_device, .input = input, .device_id = choice.device_id,
                                   .device_name = choice.device_name});
            ImGui::PopID();
        }
        if (!listed)
            ui::label(std::string("  ") + std::string(i18n::tr("Looking for devices…")), ui::default_font(13),
                      theme->text_muted);
        ImGui::PopStyleVar();
    };
}

std::function<void(std::vector<Action>&)> profile_list_rows(const VoiceMenuView& view) {
    const style::Theme* theme = &view.theme;
    const bool isolation = view.prefs.voice_isolation, custom = view.prefs.custom_profile;
    return [theme, isolation, custom](std::vector<Action>& actions) {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
        const auto row = [&](const char* label, bool selected, const char* tip, Action action) {
            const auto response = rows::radio_row(*theme, label, selected);
            ui::tooltip_text_on_hover(response, std::string(i18n::tr(tip)));
            if (response.clicked) actions.push_back(action);
        };
        row(i18n::marked("Voice Isolation"), isolation && !custom, i18n::marked("Cuts background noise (RNNoise)."),
            {.kind = Action::Kind::choose_profile, .flag = true});
        row(i18n::marked("Studio"), !isolation && !custom, i18n::marked("No processing: your microphone as it is."),
            {.kind = Action::Kind::choose_profile, .flag = false});
        row(i18n::marked("Custom"), custom, i18n::marked("Your own processing switches (Settings → Voice & Video)."),
            {.kind = Action::Kind::custom_profile});
        ImGui::PopStyleVar();
    };
}

}  // namespace

bool has_device_menu_rows(VoiceMenuKind kind) {
    return kind == Kind::account_microphone || kind == Kind::account_output || kind == Kind::bar_microphone ||
           kind == Kind::bar_settings || kind == Kind::stream;
}

float voice_menu_content_width(VoiceMenuKind kind) { return kind == Kind::bar_settings ? 240.0f : 206.0f; }

const char* profile_label(const VoicePrefs& prefs) {
    if (prefs.custom_profile) return i18n::marked("Custom");
    return prefs.voice_isolation ? i18n::marked("Voice Isolation") : i18n::marked("Studio");
}

VoiceMenuBody device_menu_body(const VoiceMenuView& view) {
    RowPass pass{view};
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    if (view.state.kind == Kind::bar_settings) more_option_rows(pass);
    else if (view.state.kind == Kind::stream) stream_rows(pass);
    else device_rows(pass);
    ImGui::PopStyleVar();
    auto& body = pass.body;
    if (pass.asked_list) {
        body.open_list = *pass.asked_list;
        body.open_list_y = pass.asked_y;
    } else if (view.state.open_list == 0 || pass.over_rows) {
        body.open_list = 0;
    } else {
        // On its way to the open list, or inside it: it stays.
        body.open_list = view.state.open_list;
        body.open_list_y = view.state.open_list_y;
    }
    switch (body.open_list) {
        case kInputDeviceList:
        case kOutputDeviceList: {
            const bool input = body.open_list == kInputDeviceList;
            body.widest_label = widest(input ? view.input_choices : view.output_choices);
            body.list_rows = device_list_rows(view, input);
            break;
        }
        case kInputProfileList: body.list_rows = profile_list_rows(view); break;
        default: break;
    }
    return body;
}

}  // namespace kestrava::hosts
