#include "settings/appearance_page.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include <boost/json/value.hpp>

#include "discord/settings_proto/user_settings.hpp"
#include "discord/settings_proto/wire.hpp"
#include "i18n/i18n.hpp"
#include "persistence/local_prefs.hpp"
#include "persistence/prefs_globals.hpp"
#include "settings/account_edit.hpp"
#include "settings/account_settings.hpp"
#include "server_settings/colour_picker.hpp"
#include "settings/colour_button.hpp"
#include "settings/host.hpp"
#include "settings/page_rows.hpp"
#include "settings/settings_state.hpp"
#include "store/store.hpp"
#include "style/client_theme_presets.hpp"
#include "style/controls.hpp"
#include "ui/animation_switches.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/controls.hpp"
#include "ui/glyphs.hpp"
#include "ui/gradient_swatch.hpp"
#include "ui/response.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"
#include "ui/typing_fx.hpp"
#include "util/utf8.hpp"

namespace kestrava::settings {

namespace proto = discord::settings_proto;
using i18n::marked;

namespace {

constexpr std::array<std::string_view, 4> kBaseThemes{"light", "ash", "dark", "onyx"};
constexpr std::array<std::string_view, 4> kBaseLabels{marked("Light"), marked("Ash"), marked("Dark"), marked("Onyx")};

std::vector<std::string> option_labels(std::initializer_list<std::string_view> labels) {
    return {labels.begin(), labels.end()};
}

// A square of the base theme's background, outlined by its state, with the
// check badge at its corner when selected.
ui::Response theme_swatch(style::Colour background, bool selected, std::string_view label) {
    const ui::Response r = ui::allocate({48, 48}, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    if (r.hovered) ui::tooltip_text(label);
    if (!r.visible) return r;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, ui::imgui(background), 8);
    const style::Theme theme = style::current_theme();
    const style::ControlColours colours = style::control_colours(theme);
    if (selected) list.AddRect(r.min, r.max, ui::imgui(colours.on), 8, 0, 2);
    else if (r.hovered) list.AddRect(r.min, r.max, ui::imgui(theme.interactive_hover), 8, 0, 1);
    else list.AddRect(r.min, r.max, ui::imgui(colours.outline), 8, 0, 1);
    if (selected) {
        const ImVec2 badge{r.max.x - 2, r.min.y + 2};
        list.AddCircleFilled(badge, 9, ui::imgui(colours.on), 24);
        ui::paint_text(list, badge, ui::Align2::center_center(), std::string(ui::kCheckGlyph),
                       ui::family_font("icons", 10), colours.knob);
    }
    return r;
}

// Swatches left to right, wrapping at the row's end.
class SwatchFlow {
public:
    SwatchFlow(float size, float spacing)
        : size_(size), spacing_(spacing), left_(ImGui::GetCursorScreenPos().x),
          right_(left_ + ImGui::GetContentRegionAvail().x) {}
    void next() {
        const ImVec2 last_max = ImGui::GetItemRectMax();
        const float x = last_max.x + spacing_;
        if (x + size_ <= right_) ImGui::SetCursorScreenPos({x, last_max.y - size_});
        else ImGui::SetCursorScreenPos({left_, last_max.y + spacing_});
    }
    void end() {
        ImGui::SetCursorScreenPos({left_, ImGui::GetItemRectMax().y});
        ImGui::Dummy({1, 16});
    }

private:
    float size_, spacing_, left_, right_;
};

std::optional<std::string_view> theme_swatches(std::string_view current) {
    std::optional<std::string_view> picked;
    SwatchFlow flow(48, 8);
    for (std::size_t i = 0; i < kBaseThemes.size(); ++i) {
        const style::Theme look = style::Theme::from_name(kBaseThemes[i]);
        if (theme_swatch(look.bg_primary, kBaseThemes[i] == current, i18n::tr_runtime(kBaseLabels[i])).clicked)
            picked = kBaseThemes[i];
        if (i + 1 < kBaseThemes.size()) flow.next();
    }
    flow.end();
    return picked;
}

struct ColourPick {
    std::optional<std::string> value;
};

std::optional<ColourPick> colour_theme_swatches(const style::Theme& theme, const std::optional<style::Gradient>& own,
                                                style::Colour base, const std::optional<std::string>& current) {
    std::optional<ColourPick> picked;
    SwatchFlow flow(48, 10);
    const style::Gradient* own_gradient = own ? &*own : nullptr;
    if (ui::settings::gradient_swatch(theme, own_gradient, base, !current, i18n::marked("Your Discord theme")).clicked)
        picked = ColourPick{};
    flow.next();
    if (ui::settings::gradient_swatch(theme, nullptr, base, current == "none",
                                      i18n::marked("Default colours (no gradient)"))
            .clicked)
        picked = ColourPick{"none"};
    for (const std::uint32_t id : kPresetDisplayOrder) {
        flow.next();
        const auto preset = style::client_theme_preset(id);
        const std::string value = "preset:" + std::to_string(id);
        const style::Gradient gradient = preset_gradient(id);
        if (ui::settings::gradient_swatch(theme, &gradient, base, current == value, preset->name).clicked)
            picked = ColourPick{value};
    }
    flow.end();
    return picked;
}

// The Zoom Level slider: the value follows the pointer while the button is
// held and is applied when it is let go.
void zoom_slider(Host& host, const style::Theme& theme) {
    const ui::Response r = ui::allocate({ImGui::GetContentRegionAvail().x, 24}, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const ImGuiID dragging_id = r.id + 1;
    constexpr float kGrab = 10;
    int dragging = storage.GetInt(dragging_id, 0);
    std::optional<float> held;
    if (r.held) held = (ImGui::GetIO().MousePos.x - r.min.x - kGrab / 2) / (r.width() - kGrab);
    const int current = static_cast<int>(std::lround(host.prefs().zoom * 100));
    const ZoomSlide slide = zoom_slide(dragging, current, held);
    storage.SetInt(dragging_id, dragging);
    if (slide.apply) apply_zoom_percent(host, static_cast<float>(*slide.apply));
    if (r.visible) {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const float fraction = std::clamp((static_cast<float>(slide.shown) - 50) / 150, 0.0f, 1.0f);
        const float grab_x = r.min.x + kGrab / 2 + fraction * (r.width() - kGrab);
        const float cy = r.center().y;
        ui::paint_slider_track(list, r.min.x, r.max.x, cy, grab_x, style::control_colours(theme));
        list.AddRectFilled({grab_x - kGrab / 2, r.min.y}, {grab_x + kGrab / 2, r.max.y},
                           ui::imgui(r.hovered || r.held ? theme.header_primary : theme.interactive_normal), 3);
        ui::paint_text(list, {r.max.x, r.min.y - 4}, ui::Align2{2, 2}, std::to_string(slide.shown) + "%",
                       ui::default_font(14), theme.text_muted);
    }
    ImGui::Dummy({1, 16});
}

// The row's one or two colour buttons at its right end; each opens the colour picker.
void typing_colour_row(std::size_t colours, LocalPrefs& prefs, ColourButtonPicking& picking, bool& changed) {
    const style::Theme& theme = style::current_theme();
    const float available = ImGui::GetContentRegionAvail().x;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const ui::Response r = ui::allocate({available, 36}, ui::Sense::hover);
    ui::paint_text(*ImGui::GetWindowDrawList(), {r.min.x, r.center().y}, ui::Align2::left_center(),
                   std::string(colours == 1 ? i18n::tr("Colour") : i18n::tr("Colours")), ui::family_font("medium", 16),
                   theme.header_primary);
    const auto edit = [&](int which, Rgb& rgb, float right) {
        const float size = 28;
        ImGui::SetCursorScreenPos({right - size, start.y + (36 - size) / 2});
        std::uint32_t packed = server_settings::packed_rgb(rgb);
        if (!colour_button(theme, which, packed, picking, {size, size}, 4)) return;
        rgb = server_settings::unpacked_rgb(packed);
        changed = true;
    };
    float right = start.x + available;
    if (colours == 2) {
        edit(1, prefs.typing_color_b, right);
        right -= 36;
    } else if (picking.button == 1) {
        picking.button.reset();
    }
    edit(0, prefs.typing_color_a, right);
    ImGui::SetCursorScreenPos({start.x, start.y + 36});
    ImGui::Dummy({1, 16});
}

// The sample text painted with the chosen effects, typing itself out while animations may run.
void typing_preview(Host& host, const style::Theme& theme) {
    const LocalPrefs& prefs = host.prefs();
    const float width = ImGui::GetContentRegionAvail().x;
    const ui::Response r = ui::allocate({width, 56}, ui::Sense::hover);
    ImGui::Dummy({1, 16});
    const bool may_move = ui::animation::animate_now() && !prefs::REDUCED_MOTION.load();
    const bool moving = prefs.typing_animation != 0 && may_move;
    if ((prefs.typing_animation != 0 || prefs.typing_color_mode == 3) && may_move)
        host.request_frame_after(std::chrono::milliseconds(0));
    if (!r.visible) return;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, ui::imgui(theme.input_bg), 8);
    list.AddRect(r.min, r.max, ui::imgui(theme.border), 8);
    const std::string sample(i18n::tr_runtime(kPreviewText));
    std::size_t characters = 0;
    for (std::size_t at = 0; at < sample.size(); ++characters) util::utf8_next(sample, at);
    const double now = ImGui::GetTime();
    const std::size_t shown = moving ? preview_shown(characters, now) : characters;
    const std::string text(util::utf8_prefix(sample, shown));
    const ui::GalleyPtr galley = ui::layout(text, ui::default_font(16), theme.text_normal, width - 32);
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const ImGuiID id = ImGui::GetID("appearance_typing_preview");
    auto* shared = static_cast<typing_fx::SharedTypingFx*>(storage.GetVoidPtr(id));
    if (!shared) {
        // Kept for the process, as the toolkit's memory keeps it.
        static auto* kept = new typing_fx::SharedTypingFx();
        shared = kept;
        storage.SetVoidPtr(id, shared);
    }
    const std::lock_guard lock(shared->lock);
    if (shown == 1) shared->fx = {};
    shared->fx.update(text, now);
    const auto rgb = [](const Rgb& c) { return typing_fx::Rgb{c[0], c[1], c[2]}; };
    const typing_fx::TypingFxFrame frame{.now = now,
                                         .state = &shared->fx,
                                         .colour_a = rgb(prefs.typing_color_a),
                                         .colour_b = rgb(prefs.typing_color_b),
                                         .animation = prefs.typing_animation,
                                         .colour_mode = prefs.typing_color_mode,
                                         .colour_animation = prefs.typing_color_anim,
                                         .animate = may_move};
    const ImVec2 pos{r.min.x + 16, r.center().y - ui::galley_size(*galley).y / 2};
    typing_fx::paint(frame, list, *galley, pos, {}, theme.text_normal);
}

void typing_effects(Host& host, const style::Theme& theme) {
    LocalPrefs& prefs = host.prefs();
    note(theme, marked("Animate and colour the text in the message box while you type."));
    typing_preview(host, theme);
    bool changed = false;
    static const auto animations =
        option_labels({marked("Off"), marked("Bounce"), marked("Wave"), marked("Ripple"), marked("Shake"), marked("Pop"),
                       marked("Drop")});
    static const auto modes =
        option_labels({marked("Theme default"), marked("Solid"), marked("Gradient"), marked("Animated")});
    static const auto colour_animations =
        option_labels({marked("Rainbow"), marked("Flowing gradient"), marked("Pulse")});
    const auto pick = [&](std::string_view id, std::string_view title, std::string_view description,
                          const std::vector<std::string>& labels, std::uint8_t& field) {
        const auto chosen = ui::settings::choice_row(theme, id, title, description, labels, field);
        if (!chosen.changed) return;
        field = static_cast<std::uint8_t>(chosen.index);
        changed = true;
    };
    pick("typing_animation", marked("Typing animation"),
         marked("Bounce and Wave move the whole line while you type, Ripple spreads out from the caret, Shake rattles "
                "every letter, Pop and Drop bring each new letter in. The text rests when you stop."),
         animations, prefs.typing_animation);
    pick("typing_color", marked("Text colour"),
         marked("The colour of what you type: the theme's, one colour, a gradient of two, or colours that move."), modes,
         prefs.typing_color_mode);
    if (prefs.typing_color_mode == 3)
        pick("typing_color_anim", marked("Colour animation"),
             marked("Rainbow runs through every hue; Flowing gradient and Pulse use your two colours."), colour_animations,
             prefs.typing_color_anim);
    const std::uint8_t mode = prefs.typing_color_mode;
    ColourButtonPicking& picking = host.window().typing_colour_pick;
    if (mode == 1) typing_colour_row(1, prefs, picking, changed);
    else if (mode == 2 || (mode == 3 && prefs.typing_color_anim != 0)) typing_colour_row(2, prefs, picking, changed);
    else picking.button.reset();
    if (changed) save_and_apply(host);
    if (prefs::REDUCED_MOTION.load() && (prefs.typing_animation != 0 || prefs.typing_color_mode == 3))
        note(theme, marked("Reduced Motion is on (Accessibility), so the text stays still and animated colours don't move."));
}

void streamer_mode(Host& host, const style::Theme& theme) {
    LocalPrefs& prefs = host.prefs();
    const auto flip = [&](std::string_view title, std::string_view description, bool& field) {
        const auto flipped = ui::settings::row(theme, title, description, field);
        if (flipped) field = *flipped;
        return flipped.has_value();
    };
    bool changed = flip(marked("Enable Streamer Mode"),
                        marked("Streamer Mode hides your personal info so others watching your stream can't see it."),
                        prefs.streamer_mode);
    ui::settings::heading(theme, marked("If Streamer Mode is enabled..."));
    changed |= flip(marked("Hide my personal information, such as email, connected accounts and notes"),
                    marked("Your email and phone number in Settings stay masked and your connected accounts aren't listed."),
                    prefs.streamer_hide_personal);
    changed |= flip(marked("Disable all sound effects"), "", prefs.streamer_no_sounds);
    changed |= flip(marked("Disable notifications"), "", prefs.streamer_no_notifications);
    if (changed) save_and_apply(host);
    local_switch(host, marked("Hide invite links to Discord servers"),
                 marked("While Streamer Mode is on, the code of every invite link in chat is shown as dots."),
                 prefs.streamer_hide_invites, true);
}

void messages_section(Host& host, const style::Theme& theme) {
    ui::settings::section_heading(theme, 2, marked("Messages"));
    ui::settings::heading(theme, marked("Show images, videos and lolcats..."));
    if (account_settings_ready(host, theme)) {
        account_switch(host, theme, marked("When posted as links to chat"), "", "inline_embed_media");
        account_switch(host, theme, marked("When uploaded directly to Discord"), "", "inline_attachment_media");
        account_switch(host, theme, marked("Show embeds and link previews"), "", "render_embeds");
        account_switch(host, theme, marked("Show emoji reactions"), "", "render_reactions");
    }
    const bool synced = synced_available(host);
    if (synced) {
        ui::settings::heading(theme, marked("Show spoiler content"));
        static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kSpoilers{
            {{marked("On click"), "ON_CLICK"}, {marked("On servers I moderate"), "IF_MODERATOR"}, {marked("Always"), "ALWAYS"}}};
        const auto* raw = host.raw_settings();
        const bool stored = raw && raw->payload(proto::SettingPath::spoilers.front());
        const std::string current = stored ? synced_text(host, proto::SettingPath::spoilers) : std::string("ON_CLICK");
        for (const auto& [label, value] : kSpoilers)
            if (ui::settings::radio_row(theme, label, "", current == value) && current != value)
                set_synced_setting(host, proto::SettingPath::spoilers, {proto::SettingValue::WrappedString{std::string(value)}});
        ImGui::Dummy({1, 16});
    } else {
        locked_row(theme, marked("Show spoiler content"), marked("On click, on servers I moderate, or always."),
                   Locked::web_only);
    }
    locked_row(theme, marked("Open threads in split view"), "", Locked::not_yet);
    local_switch(host, marked("Show user avatars"),
                 marked("Show a small avatar beside each name in the Compact chat display (Accessibility → Chat Message "
                        "Display)."),
                 host.prefs().compact_avatars, true);
    constexpr std::array<std::uint64_t, 2> kShowFavourites{15, 3};
    if (synced) {
        Store& store = host.store();
        if (const auto flipped = ui::settings::row(theme, marked("Show Favourites server"),
                                                   marked("Your Favourites stay saved, even if you toggle this off."),
                                                   store.show_favorites.value_or(true))) {
            store.show_favorites = *flipped;
            store.note_change(Domain::settings);
            set_synced_setting(host, kShowFavourites, {proto::SettingValue::WrappedBool{*flipped}});
        }
    } else {
        locked_row(theme, marked("Show Favourites server"), marked("Your Favourites stay saved, even if you toggle this off."),
                   Locked::web_only);
    }
    if (ui::settings::link_row(theme, "accessibility", marked("Accessibility"),
                               marked("Adjust the visual density of chat messages and UI")))
        open_settings(host.window(), UserSettingsPage::accessibility, 1);
}

void chat_box_section(Host& host, const style::Theme& theme) {
    ui::settings::section_heading(theme, 3, marked("Chat Box"));
    locked_row(theme, marked("Preview emojis, mentions and markdown syntax as you type"), "", Locked::always_on);
    if (host.result(kSettingsKey) && *host.result(kSettingsKey))
        account_switch(host, theme, marked("Automatically convert emoticons in your messages to emojis"),
                       marked("For example, when you type :) Discord will convert it to 🙂"), "convert_emoticons");
    local_switch(host, marked("Spellcheck"),
                 marked("Underline misspelled words as you type; right-click one for corrections."),
                 host.prefs().spellcheck, true);
    if (synced_available(host)) {
        synced_switch(host, theme, marked("Show stickers in autocomplete results"), marked("Used by Discord's official apps."),
                      proto::SettingPath::stickers_in_autocomplete, true);
        synced_switch(host, theme, marked("Show games in autocomplete results"), marked("Used by Discord's official apps."),
                      proto::SettingPath::games_in_autocomplete, true);
    }
    local_switch(host, marked("Show send message button"), "", host.prefs().send_button, true);
}

}  // namespace

std::string_view service_theme_name(std::string_view base) {
    if (base == "light") return "light";
    if (base == "ash") return "dark";
    if (base == "onyx") return "midnight";
    return "darker";
}

std::string_view base_or_dark(std::string_view base) { return base.empty() ? std::string_view("dark") : base; }

style::Gradient preset_gradient(std::uint32_t id) {
    style::Gradient gradient;
    const auto preset = style::client_theme_preset(id);
    if (!preset) return gradient;
    gradient.angle = preset->angle;
    for (const auto& stop : preset->stops)
        gradient.stops.push_back({style::Colour::from_rgb(static_cast<std::uint8_t>(stop.rgb >> 16),
                                                          static_cast<std::uint8_t>(stop.rgb >> 8),
                                                          static_cast<std::uint8_t>(stop.rgb)),
                                  stop.percent / 100.0f});
    return gradient;
}

style::Gradient evenly_spaced(std::span<const style::Colour> colours, float angle) {
    style::Gradient gradient{.stops = {}, .angle = angle};
    if (colours.size() == 1) {
        gradient.stops = {{colours[0], 0.0f}, {colours[0], 1.0f}};
        return gradient;
    }
    for (std::size_t i = 0; i < colours.size(); ++i)
        gradient.stops.push_back({colours[i], static_cast<float>(i) / static_cast<float>(colours.size() - 1)});
    return gradient;
}

std::optional<style::AccountTheme> account_theme(const proto::UserSettings* synced) {
    if (!synced) return std::nullopt;
    style::AccountTheme own{.preset = synced->preset, .colours = {}, .angle = synced->angle.value_or(0.0f), .intensity = {}};
    for (const auto& text : synced->colors)
        if (const auto colour = style::parse_hex_color(text)) own.colours.push_back(*colour);
    if (synced->base_mix) own.intensity = std::clamp(*synced->base_mix, 0.0f, 100.0f);
    return own;
}

std::optional<style::Gradient> account_gradient(const proto::UserSettings* synced) {
    const auto own = account_theme(synced);
    if (!own) return std::nullopt;
    if (own->preset && *own->preset < style::kClientThemePresetCount) return preset_gradient(*own->preset);
    if (own->colours.empty()) return std::nullopt;
    return evenly_spaced(own->colours, own->angle);
}

float zoom_from_percent(float percent) { return std::clamp(percent / 100.0f, 0.5f, 2.0f); }

ZoomSlide zoom_slide(int& dragging, int current, std::optional<float> held) {
    if (held) {
        const float fraction = std::clamp(*held, 0.0f, 1.0f);
        dragging = static_cast<int>(std::lround((50 + fraction * 150) / 10.0) * 10);
        return {dragging, std::nullopt};
    }
    const int dropped = std::exchange(dragging, 0);
    if (dropped == 0 || dropped == current) return {current, std::nullopt};
    return {dropped, dropped};
}

double preview_cycle(std::size_t characters) { return static_cast<double>(characters) * kPreviewStep + kPreviewRest; }

std::size_t preview_shown(std::size_t characters, double now) {
    const double into = std::fmod(now, preview_cycle(characters));
    return std::min(characters, static_cast<std::size_t>(std::floor(into / kPreviewStep)) + 1);
}

void pick_base_theme(Host& host, std::string_view name) {
    LocalPrefs& prefs = host.prefs();
    prefs.theme_color = "none";
    prefs.theme_follow_device = false;
    if (name != "light") prefs.theme_dark = std::string(name);
    host.save_prefs();
    host.set_base_theme(std::string(name));
    host.apply_theme();
    if (prefs.sync_theme && host.result(kSettingsKey) && *host.result(kSettingsKey))
        set_account_setting(host, "theme", boost::json::value(service_theme_name(name)));
}

void pick_colour_theme(Host& host, std::optional<std::string> value) {
    host.prefs().theme_color = std::move(value);
    host.save_prefs();
    host.apply_theme();
}

void set_follow_device(Host& host, bool on) {
    LocalPrefs& prefs = host.prefs();
    prefs.theme_follow_device = on;
    const std::string base = host.base_theme();
    if (on && base_or_dark(base) != "light") prefs.theme_dark = std::string(base_or_dark(base));
    host.save_prefs();
}

void apply_zoom_percent(Host& host, float percent) {
    host.prefs().zoom = zoom_from_percent(percent);
    save_and_apply(host);
}

void appearance_page(Host& host, const style::Theme& theme) {
    LocalPrefs& prefs = host.prefs();
    const std::string base(base_or_dark(host.base_theme()));
    ui::settings::section_heading(theme, 0, marked("Theme"));
    if (const auto flipped = ui::settings::row(
            theme, marked("Same as Device Theme"),
            marked("Match your computer's light or dark mode: the Light theme in light mode, your dark theme otherwise."),
            prefs.theme_follow_device))
        set_follow_device(host, *flipped);
    ui::settings::heading(theme, marked("Default Themes"));
    if (const auto picked = theme_swatches(base)) pick_base_theme(host, *picked);
    ui::settings::heading(theme, marked("Colour Themes"));
    note(theme, marked("Tints all of Kestrava with one of Discord's gradients. The first one follows the theme you picked "
                       "in Discord."));
    const auto own = account_gradient(host.user_settings());
    if (const auto picked = colour_theme_swatches(theme, own, style::Theme::from_name(base).bg_primary, prefs.theme_color))
        pick_colour_theme(host, picked->value);
    local_switch(host, marked("Sync theme across my devices"),
                 marked("A theme you pick here is saved to your Discord account, so your other Discord apps switch too."),
                 prefs.sync_theme, false);
    local_switch(host, marked("Show other users' profile themes"),
                 marked("Off: everyone's profile is drawn in your theme's colours instead of their own."),
                 prefs.profile_themes, true);
    ui::settings::heading(theme, marked("Zoom Level"));
    note(theme, marked("Make everything in Kestrava bigger or smaller."));
    zoom_slider(host, theme);
    note(theme, marked("Custom themes and QuickCSS are under Kestrava → Themes."));
    if (ui::settings::link_row(theme, "accessibility", marked("Accessibility"),
                               marked("Change saturation of colours, enable high-contrast mode and more")))
        open_settings(host.window(), UserSettingsPage::accessibility);

    ui::settings::section_heading(theme, 1, marked("App Icon"));
    note(theme, marked("Kestrava has one app icon."));
    messages_section(host, theme);
    chat_box_section(host, theme);

    ui::settings::section_heading(theme, 4, marked("Typing Effects"));
    typing_effects(host, theme);

    ui::settings::section_heading(theme, 5, marked("Search"));
    if (synced_available(host))
        synced_switch(host, theme, marked("By default, search across all my DMs"),
                      marked("In Discord's official apps, search all your DMs instead of only the selected one."),
                      proto::SettingPath::search_all_dms, false);

    ui::settings::section_heading(theme, 6, marked("Streamer Mode"));
    streamer_mode(host, theme);
}

}  // namespace kestrava::settings
