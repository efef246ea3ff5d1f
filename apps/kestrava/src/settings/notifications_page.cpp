/*
 * Draws the Notifications page anew on each frame and writes a changed row back to the store it
 * came from: local preferences, the account's settings object, the synced settings or the e-mail
 * settings. Control enters at notifications_page, which asks once whether the account settings are
 * ready and hands the answer down. The e-mail rows share one cached answer under kEmailKey:
 * email_categories reads it, send_email_change edits it before the service replies, and
 * take_email_answer puts the reply in its place.
 */
#include "settings/notifications_page.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "discord/settings_proto/user_settings.hpp"
#include "i18n/i18n.hpp"
#include "media/audio.hpp"
#include "persistence/local_prefs.hpp"
#include "settings/account_settings.hpp"
#include "settings/host.hpp"
#include "settings/page_rows.hpp"
#include "settings/settings_state.hpp"
#include "ui/settings_rows.hpp"

namespace kestrava::settings {

namespace json = boost::json;
namespace proto = discord::settings_proto;
using i18n::marked;

namespace {

// Must stay ascending, because afk_timeout_choice stops at the first entry that is large enough,
// and must match the labels in advanced() one for one.
constexpr std::array<std::uint64_t, 6> kAfkSeconds{60, 120, 180, 240, 300, 600};

struct EmailCategory {
    std::string_view key, title, description;
};
// The order here is the order of the rows. Each key is both looked up in the service's answer and
// sent back in a change.
constexpr std::array<EmailCategory, 5> kEmailCategories{{
    {"communication", marked("Communication Emails"), marked("Receive emails for missed calls, messages and message digests.")},
    {"social", marked("Social Emails"),
     marked("Receive emails for friend requests, new friend suggestions and events in your server.")},
    {"updates_and_announcements", marked("Announcements and Update Emails"),
     marked("Receive emails about product updates, our newest features, improvements and bug fixes.")},
    {"tips", marked("Tip Emails"),
     marked("Receive emails with helpful advice on how to use Discord and information on lesser-known features.")},
    {"recommendations_and_events", marked("Recommendation Emails"),
     marked("Receive emails with recommended servers and suggested events.")},
}};
// Leaves out communication and social, so unsubscribing does not touch those two.
constexpr std::array<std::string_view, 3> kMarketing{"updates_and_announcements", "tips", "recommendations_and_events"};

// Finds the chime by name and uses its position in kCues as the CueKind value, so that array and
// the enum have to share one order.
std::optional<audio::CueKind> message_cue() {
    for (std::size_t i = 0; i < audio::kCues.size(); ++i)
        if (audio::kCues[i].name == "message1") return static_cast<audio::CueKind>(i);
    return std::nullopt;
}

void notify_me_when(Host& host, const style::Theme& theme, bool loaded) {
    ui::settings::heading(theme, marked("Notify me when..."));
    if (loaded) account_switch(host, theme, marked("People I know start streaming in small servers"), "",
                               "stream_notifications_enabled");
    synced_switch_or_link(host, theme, marked("A friend and I reach a friendship anniversary"), "",
                          proto::SettingPath::notify_friend_anniversary, true);
    synced_switch_or_link(host, theme, marked("Friends come online"), "", proto::SettingPath::notify_friends_online, false);
    synced_switch_or_link(host, theme, marked("A server has an upcoming event"), "", proto::SettingPath::notify_server_events,
                          true);
    synced_switch_or_link(host, theme, marked("Friends update their profile"), "", proto::SettingPath::notify_friend_profile,
                          false);
    constexpr std::string_view reactions = marked("Someone reacts to my messages");
    if (!synced_available(host)) {
        locked_row(theme, reactions, "", Locked::web_only);
    } else {
        // A choice's position is the number that gets stored: 0 for all messages, 1 for direct
        // messages, 2 for never. Reordering the labels would change what saved settings mean.
        static const std::vector<std::string> choices{std::string(marked("All Messages")),
                                                      std::string(marked("Only Direct Messages")),
                                                      std::string(marked("Never"))};
        const std::uint64_t current = synced_uint(host, proto::SettingPath::reaction_notifications).value_or(0);
        const auto chosen =
            ui::settings::choice_row(theme, "reaction_notifications", reactions, "", choices, reaction_choice(current));
        if (chosen.changed)
            set_synced_setting(host, proto::SettingPath::reaction_notifications, {proto::SettingValue::U64{chosen.index}});
    }
    note(theme, marked("These five are for Discord's notifications on your phone and in Discord's official apps."));
    ImGui::Dummy({1, 4});
}

void sounds(Host& host, const style::Theme& theme) {
    LocalPrefs& prefs = host.prefs();
    ui::settings::section_heading(theme, 1, marked("Sounds"));
    const auto flip = [&](std::string_view title, std::string_view description, bool& field) {
        const auto flipped = ui::settings::row(theme, title, description, field);
        if (flipped) field = *flipped;
        return flipped.has_value();
    };
    // The next rows use |= and not ||, because || would skip the later flip calls after a change
    // and leave their rows undrawn for that frame.
    bool changed = flip(marked("New Message"), marked("A chime for a new direct message or mention."), prefs.sound_message);
    changed |= flip(marked("New Message in the channel I'm currently reading"), "", prefs.sound_current_channel);
    changed |= flip(marked("Incoming Ring"), "", prefs.sound_ring);
    changed |= flip(marked("Disable All Notification Sounds"),
                    marked("Disables all notification sounds, including voice and video sound effects."), prefs.sounds_off);
    // flip has already written the new value, so the preview follows the new state: turning New
    // Message off stays silent, turning it on plays the chime if nothing else mutes it.
    if (changed) {
        save_and_apply(host);
        preview_message_sound(host);
    }
    // Section 3 of Voice & Video is its Sounds heading, counted from 0 in the settings table:
    // Voice, Camera, Streaming, Sounds.
    if (ui::settings::link_row(theme, "voice", marked("Voice & Video"),
                               marked("Enable/disable sounds that play when you're in a call, like Mute, Unmute, Deafen and "
                                      "more.")))
        open_settings(host.window(), UserSettingsPage::voice_video, 3);
}

// Takes in a finished save before reading the categories, because that may replace the cached
// answer `categories` points into. For the same reason a change is only collected while the rows
// are drawn, and sent at the end.
void emails(Host& host, const style::Theme& theme) {
    ui::settings::section_heading(theme, 3, marked("Email"));
    if (!host.demo()) host.request_once(kEmailKey, "/users/@me/email-settings");
    take_email_answer(host);
    const json::object* categories = email_categories(host);
    std::optional<json::object> change;
    for (const auto& category : kEmailCategories) {
        const json::value* stored = categories ? categories->if_contains(category.key) : nullptr;
        if (!stored || !stored->is_bool()) {
            locked_row(theme, category.title, category.description, Locked::web_only);
            continue;
        }
        if (const auto flipped = ui::settings::row(theme, category.title, category.description, stored->get_bool()))
            change = json::object{{category.key, *flipped}};
    }
    constexpr std::string_view unsubscribe = marked("Unsubscribe from all marketing emails");
    if (!categories) {
        locked_row(theme, unsubscribe, "", Locked::web_only);
    } else {
        const auto off = unsubscribe_change(*categories);
        const std::string_view description =
            off ? marked("Turns off announcement, tip and recommendation emails.") : marked("You get no marketing emails.");
        // The button is tested before `off`, so it is drawn even when nothing is left to turn off;
        // a click then sends nothing.
        if (ui::settings::button_row(theme, unsubscribe, description, marked("Unsubscribe"),
                                     ui::settings::SettingsButtonKind::secondary) &&
            off)
            change = off;
    }
    if (change) send_email_change(host, *change);
}

void advanced(Host& host, const style::Theme& theme, bool loaded) {
    ui::settings::section_heading(theme, 4, marked("Advanced"));
    if (!loaded) return;
    account_switch(host, theme, marked("Allow playback and usage of /tts command"), "", "enable_tts_command");
    static const std::vector<std::string> choices{std::string(marked("1 minute")),  std::string(marked("2 minutes")),
                                                  std::string(marked("3 minutes")), std::string(marked("4 minutes")),
                                                  std::string(marked("5 minutes")), std::string(marked("10 minutes"))};
    // A stored 200 shows as 4 minutes, the first step that is long enough, and is not rewritten
    // until the user picks another choice.
    const std::uint64_t seconds = afk_timeout_seconds(account_setting_value(host, "afk_timeout"));
    const auto chosen = ui::settings::choice_row(
        theme, "afk_timeout", marked("Push notification inactive timeout"),
        marked("How long you have to be away from your computer before your phone gets the notifications instead."),
        choices, afk_timeout_choice(seconds));
    if (chosen.changed && chosen.index < kAfkSeconds.size())
        set_account_setting(host, "afk_timeout", json::value(kAfkSeconds[chosen.index]));
}

}  // namespace

std::size_t reaction_choice(std::uint64_t stored) { return stored <= 2 ? static_cast<std::size_t>(stored) : 0; }

// Boost.JSON keeps whole numbers as int64 or uint64, so both kinds are accepted. The sign test has
// to come before the cast, which would turn -1 into a huge number. A stored 0 passes through.
std::uint64_t afk_timeout_seconds(const std::optional<json::value>& stored) {
    if (!stored || !(stored->is_int64() || stored->is_uint64())) return 600;
    if (stored->is_int64() && stored->get_int64() < 0) return 600;
    return stored->is_uint64() ? stored->get_uint64() : static_cast<std::uint64_t>(stored->get_int64());
}

// Rounds up to the next step: 61 gives index 1 (120 seconds). Above 600 no step is large enough,
// so 900 gives the last index, 5.
std::size_t afk_timeout_choice(std::uint64_t seconds) {
    for (std::size_t i = 0; i < kAfkSeconds.size(); ++i)
        if (kAfkSeconds[i] >= seconds) return i;
    return kAfkSeconds.size() - 1;
}

// Returns a pointer into the host's stored answer, so a caller must not keep it across
// replace_result. Null covers an answer that is absent or has no value, a request still running,
// and JSON without a categories object.
const json::object* email_categories(Host& host) {
    const Answer* stored = host.result(kEmailKey);
    if (!stored || !*stored || host.in_flight(kEmailKey)) return nullptr;
    const json::object* settings = (*stored)->if_object();
    const json::value* categories = settings ? settings->if_contains("categories") : nullptr;
    return categories ? categories->if_object() : nullptr;
}

// With only tips on, the change still sets all three marketing keys to false.
std::optional<json::object> unsubscribe_change(const json::object& categories) {
    const bool any_on = std::ranges::any_of(kMarketing, [&](std::string_view key) {
        const json::value* value = categories.if_contains(key);
        return value && value->is_bool() && value->get_bool();
    });
    if (!any_on) return std::nullopt;
    json::object change;
    for (const std::string_view key : kMarketing) change[key] = false;
    return change;
}

// Edits a copy of the cached settings and puts it back, so the next frame shows the new state
// without waiting for the service. With no usable cached answer that step is skipped and the
// request is still sent.
void send_email_change(Host& host, const json::object& change) {
    const Answer* stored = host.result(kEmailKey);
    if (stored && *stored && (*stored)->is_object()) {
        json::object settings = (*stored)->get_object();
        if (!settings["categories"].is_object()) settings["categories"] = json::object();
        json::object& categories = settings["categories"].get_object();
        for (const auto& [key, value] : change) categories[key] = value;
        host.replace_result(std::string(kEmailKey), json::value(std::move(settings)));
    }
    // Sends just the changed keys, not the merged settings: turning tips off gives
    // {"settings":{"categories":{"tips":false}}}.
    host.start_request(kEmailPatchKey, backend::HttpMethod::patch, "/users/@me/email-settings",
                       json::value(json::object{{"settings", json::object{{"categories", change}}}}));
}

// The reply is stored only when it carries a categories object. `categories` points into `saved`,
// so it is checked before the move and not used after it.
void take_email_answer(Host& host) {
    auto saved = take_save_answer(host, kEmailPatchKey, kEmailKey, "/users/@me/email-settings");
    const json::object* settings = saved ? saved->if_object() : nullptr;
    const json::value* categories = settings ? settings->if_contains("categories") : nullptr;
    if (categories && categories->is_object()) host.replace_result(std::string(kEmailKey), std::move(*saved));
}

// Streamer mode silences the preview only together with its own no-sounds option. The volume is a
// percentage, so 80 plays at 0.8.
void preview_message_sound(Host& host) {
    const LocalPrefs& prefs = host.prefs();
    if (!prefs.sound_message || prefs.sounds_off || (prefs.streamer_mode && prefs.streamer_no_sounds)) return;
    if (const auto cue = message_cue()) host.play_cue(*cue, host.voice_prefs().output_volume / 100.0f);
}

void notifications_page(Host& host, const style::Theme& theme) {
    const bool loaded = account_settings_ready(host, theme);
    // The numbers given to section_heading, 0 to 4 on this page, follow the order of its
    // sub-headings in the settings table; move both together.
    ui::settings::section_heading(theme, 0, marked("Overview"));
    // local_switch returns true only on a flip and has stored the new value by then, so the second
    // test means the switch was just turned on.
    if (local_switch(host, marked("Enable Desktop Notifications"),
                     marked("A desktop notification for direct messages and mentions while you're not looking at them. "
                            "If you're looking for per-channel or per-server notifications, right-click the desired "
                            "server icon and select Notification Settings."),
                     host.prefs().desktop_notifications, true) &&
        host.prefs().desktop_notifications)
        host.confirm_desktop_notifications();
    notify_me_when(host, theme, loaded);
    sounds(host, theme);
    ui::settings::section_heading(theme, 2, marked("Badges"));
    local_switch(host, marked("Enable Unread Message Badge"),
                 marked("Shows the number of mentions and direct messages in the window's title, or a dot for other "
                        "unread messages."),
                 host.prefs().unread_badge, true);
    emails(host, theme);
    advanced(host, theme, loaded);
}

}  // namespace kestrava::settings
