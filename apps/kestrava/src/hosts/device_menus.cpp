/*
 * Draws the rows of the microphone, speaker, call bar and stream menus and reports what the user
 * chose. device_menu_body picks the row function by menu kind; each one feeds a shared
 * MenuRowPass, which gathers actions and the sub-list to unfold. That sub-list is not drawn here:
 * the body carries a function that the host calls later, so the function must hold what it needs
 * by itself. Choices leave as actions, and the preferences are only read.
 */
#include "hosts/device_menus.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <memory>

#include "hosts/menu_row_pass.hpp"
#include "i18n/i18n.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"
#include "ui/voice_menu_rows.hpp"

namespace kestrava::hosts {

void stream_volume_slider(MenuRowPass& pass, std::uint64_t user, float percent) {
    // The user's id is part of the slider's id, which keeps the sliders of different streams
    // apart.
    pass.slider("vm_stream_vol" + std::to_string(user), i18n::marked("Stream Volume"), percent, 200,
                {.kind = VoiceMenuAction::Kind::stream_volume, .user = user});
}

namespace {

namespace rows = ui::voice_menu;
using Action = VoiceMenuAction;
using Kind = VoiceMenuKind;

bool shows_input(Kind kind) { return kind == Kind::account_microphone || kind == Kind::bar_microphone; }
// The bar's microphone menu is in both tests, so it gets the input and the output rows.
bool shows_output(Kind kind) { return kind == Kind::account_output || kind == Kind::bar_microphone; }

using RowPass = MenuRowPass;

// Serves three kinds: the account panel's microphone and output menus show one direction each, the
// call bar's microphone menu both, plus Deafen.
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
        pass.slider("##input-volume", i18n::marked("Input Volume"), prefs.input_volume, 100,
                    {.kind = Action::Kind::input_volume});
        if (pass.view.meter_shown)
            rows::level_meter(pass.view.theme, pass.view.input_level, std::clamp(prefs.input_sensitivity, -70.0f, 0.0f));
        // The setting runs from -70 to 0 while the slider counts up to 70, so -50 is handed over
        // as 20. The clamp keeps a stored value outside that range on the scale; the meter above
        // gets the same clamped value without the shift.
        pass.slider("##input-sensitivity", i18n::marked("Input Sensitivity"),
                    std::clamp(prefs.input_sensitivity, -70.0f, 0.0f) + 70, 70,
                    {.kind = Action::Kind::input_sensitivity}, true);
    }
    if (shows_output(kind))
        pass.slider("##output-volume", i18n::marked("Output Volume"), prefs.output_volume, 200,
                    {.kind = Action::Kind::output_volume});
    const float band_bottom = ImGui::GetCursorScreenPos().y;
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    const ImVec2 window = ImGui::GetWindowPos();
    // The band reaches from the cursor before the sliders to the cursor after them, over the
    // window's full width, so the gaps between the controls count too. The bottom edge is
    // exclusive.
    if (pointer.y >= band_top && pointer.y < band_bottom && pointer.x >= window.x &&
        pointer.x <= window.x + ImGui::GetWindowWidth())
        pass.over_rows = true;
    rows::separator(pass.view.theme);
    if (kind == Kind::bar_microphone)
        pass.toggle(i18n::marked("Deafen"), pass.view.deafened, {.kind = Action::Kind::toggle_deafen});
    if (shows_input(kind)) {
        // Drawn directly rather than through pass.toggle because the tooltip needs the row's
        // response; noting the row and pushing the action are therefore done by hand.
        const auto row = rows::toggle_row(pass.view.theme, i18n::marked("Listen to Microphone"), prefs.listen_to_mic);
        pass.note(row);
        ui::tooltip_text_on_hover(row, std::string(i18n::tr("Hear your own microphone while you're in a call.")));
        if (row.clicked) pass.body.actions.push_back({.kind = Action::Kind::listen_to_mic});
    }
    pass.item(rows::kSettingsGlyph, i18n::marked("Voice Settings"), {.kind = Action::Kind::voice_settings});
}

void more_option_rows(RowPass& pass) {
    // The separator belongs to the invite row; without an invite the menu would otherwise begin
    // with a line.
    if (pass.view.can_invite) {
        pass.item(rows::kInviteGlyph, i18n::marked("Invite to Voice"), {.kind = Action::Kind::invite});
        rows::separator(pass.view.theme);
    }
    pass.toggle(i18n::marked("Show Non-Video Participants"), pass.view.prefs.show_non_video,
                {.kind = Action::Kind::show_non_video});
    rows::separator(pass.view.theme);
    pass.item(rows::kSettingsGlyph, i18n::marked("Voice & Video Settings"), {.kind = Action::Kind::voice_settings});
}

// A watched stream's menu: its volume, full screen, and Stop Watching.
void stream_rows(RowPass& pass) {
    const std::uint64_t user = pass.view.state.target;
    stream_volume_slider(pass, user, pass.view.stream_volume);
    rows::separator(pass.view.theme);
    // Only the label follows the current state. The action is the same both ways and carries no
    // direction.
    pass.item(std::nullopt,
              pass.view.stream_fullscreen ? i18n::marked("Exit Full Screen") : i18n::marked("Full Screen"),
              {.kind = Action::Kind::stream_fullscreen, .user = user});
    pass.item(std::nullopt, i18n::marked("Stop Watching"), {.kind = Action::Kind::stop_watching, .user = user}, true);
}

// Kept as a key: widest translates it to measure it, while device_list_rows hands it to
// placeholder_row as it is.
constexpr const char* kLookingForDevices = i18n::marked("Looking for devices…");

// The widest text of the unfolded list: its choices and, until the listing is in, the placeholder.
float widest(const std::vector<DeviceChoice>& choices, bool listed) {
    const auto font = ui::family_font("medium", 14.0f);
    float widest = listed ? 0.0f : ui::measure(i18n::tr(kLookingForDevices), ui::default_font(14)).x;
    // Measures the text the rows really show: the entry without an id counts as "Default", not
    // with its own longer label. This has to stay in step with device_list_rows.
    for (const auto& choice : choices)
        widest = std::max(widest, ui::measure(choice.device_id ? choice.label : i18n::tr("Default"), font).x);
    return widest;
}

// The device list as the host's pop-up draws it, after the menu.
std::function<void(std::vector<Action>&)> device_list_rows(const VoiceMenuView& view, bool input) {
    // The host runs the returned function after this call, so it owns a copy of the choices,
    // shared among copies of the function. The theme is held by address only and must outlive it.
    auto choices = std::make_shared<std::vector<DeviceChoice>>(input ? view.input_choices : view.output_choices);
    const style::Theme* theme = &view.theme;
    const bool listed = view.devices_listed;
    return [choices, theme, listed, input](std::vector<Action>& actions) {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
        for (std::size_t i = 0; i < choices->size(); ++i) {
            const DeviceChoice& choice = (*choices)[i];
            // Two devices can have the same name, so the index tells their rows apart for ImGui.
            ImGui::PushID(static_cast<int>(i));
            const std::string_view label = choice.device_id ? std::string_view(choice.label) : i18n::marked("Default");
            // One action kind serves both directions; the input field says which one. The default
            // entry sends no id and no name.
            if (rows::radio_row(*theme, label, choice.selected).clicked)
                actions.push_back({.kind = Action::Kind::choose_device, .input = input, .device_id = choice.device_id,
                                   .device_name = choice.device_name});
            ImGui::PopID();
        }
        // Comes after the choices, so the default and a saved device can be picked before the
        // listing is in.
        if (!listed) ui::voice_menu::placeholder_row(*theme, kLookingForDevices);
        ImGui::PopStyleVar();
    };
}

std::function<void(std::vector<Action>&)> profile_list_rows(const VoiceMenuView& view) {
    const style::Theme* theme = &view.theme;
    // Copied out of the view, so the function shows the preferences as they were when the menu was
    // drawn.
    const bool isolation = view.prefs.voice_isolation, custom = view.prefs.custom_profile;
    return [theme, isolation, custom](std::vector<Action>& actions) {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
        const auto row = [&](const char* label, bool selected, const char* tip, Action action) {
            const auto response = rows::radio_row(*theme, label, selected);
            ui::tooltip_text_on_hover(response, std::string(i18n::tr(tip)));
            if (response.clicked) actions.push_back(action);
        };
        // Custom wins over the isolation flag, in the same way as in profile_label, so exactly one
        // of the three rows is marked. With both flags set, that is Custom.
        row(i18n::marked("Voice Isolation"), isolation && !custom, i18n::marked("Cuts background noise."),
            {.kind = Action::Kind::choose_profile, .flag = true});
        row(i18n::marked("Studio"), !isolation && !custom, i18n::marked("No processing: your microphone as it is."),
            {.kind = Action::Kind::choose_profile, .flag = false});
        row(i18n::marked("Custom"), custom, i18n::marked("Your own processing switches (Settings → Voice & Video)."),
            {.kind = Action::Kind::custom_profile});
        ImGui::PopStyleVar();
    };
}

}  // namespace

// device_menu_body makes no such check and draws device_rows for a kind it doesn't know, so ask
// here first.
bool has_device_menu_rows(VoiceMenuKind kind) {
    return kind == Kind::account_microphone || kind == Kind::account_output || kind == Kind::bar_microphone ||
           kind == Kind::bar_settings || kind == Kind::stream;
}

// With the frame's 8 on each side the menus come out 256 and 222 wide.
float voice_menu_content_width(VoiceMenuKind kind) { return kind == Kind::bar_settings ? 240.0f : 206.0f; }

const char* profile_label(const VoicePrefs& prefs) {
    if (prefs.custom_profile) return i18n::marked("Custom");
    return prefs.voice_isolation ? i18n::marked("Voice Isolation") : i18n::marked("Studio");
}

VoiceMenuBody device_menu_body(const VoiceMenuView& view) {
    RowPass pass{view};
    // The rows are laid edge to edge. The pop below must balance this push whichever branch runs.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    if (view.state.kind == Kind::bar_settings) more_option_rows(pass);
    else if (view.state.kind == Kind::stream) stream_rows(pass);
    else device_rows(pass);
    ImGui::PopStyleVar();
    auto body = pass.finish();
    // Only the lists that device_rows can unfold get rows here. Another value, such as
    // kMuteDurationList, leaves the body as finish returned it.
    switch (body.open_list) {
        case kInputDeviceList:
        case kOutputDeviceList: {
            const bool input = body.open_list == kInputDeviceList;
            body.widest_label = widest(input ? view.input_choices : view.output_choices, view.devices_listed);
            body.list_rows = device_list_rows(view, input);
            break;
        }
        case kInputProfileList: body.list_rows = profile_list_rows(view); break;
        default: break;
    }
    return body;
}

}  // namespace kestrava::hosts
