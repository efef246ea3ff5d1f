/*
 * Draws the Developer page and the Experimental page. The experiments come from one table whose
 * rows each carry a pointer to their bool in the preferences, so drawing, reading and flipping a
 * switch share the same code for all of them. A flip goes through flip_experiment, which also
 * brings the dependent parts of the host into line, and the page saves the preferences afterwards.
 */
#include "settings/developer_pages.hpp"

#include <imgui/imgui.h>

#include <array>
#include <optional>
#include <string>

#include <boost/json/value.hpp>

#include "i18n/i18n.hpp"
#include "settings/account_settings.hpp"
#include "settings/host.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"

namespace kestrava::settings {

namespace {

using i18n::marked;
using ui::settings::SettingsButtonKind;

// The page draws the rows in this order, and a new experiment needs only its field and an entry
// here, unless flipping it has a side effect. The array's size must match the entries: one too
// many does not compile, and an unfilled slot would still be drawn as a row.
constexpr std::array<ExperimentRow, 5> kExperimentRows{{
    {marked("Spam Warnings"),
     marked("Warns you when what you're doing looks like spam or a bot to Discord: sending messages very fast, the "
            "same text over and over, lots of friend requests, new DMs or server joins in a short time, heavy use of "
            "Discord's API, or Discord answering \"too many requests\". Discord suspends accounts for these patterns. "
            "Nothing is sent anywhere; Kestrava only watches its own requests."),
     &Experiments::spam_warnings},
    {marked("Spotify Controller"),
     marked("A small player above your username that controls Spotify on your PC (or whichever device is playing): "
            "play and pause, next and previous, shuffle, repeat, the seek bar, and your playlists. The music still "
            "plays in Spotify. Needs Spotify connected to your Discord account (Settings → Connections) and Spotify "
            "Premium, which Spotify requires for being controlled from other apps."),
     &Experiments::spotify_player},
    {marked("Sync Frequently Used emoji"),
     marked("Tells Discord which emoji you send and react with, so Frequently Used is the same in Kestrava and in "
            "Discord's apps (Kestrava always reads Discord's list; this also writes to it). Sent half a minute after "
            "your last emoji, the way Discord's app sends it."),
     &Experiments::emoji_sync},
    {marked("Cameras"),
     marked("Lets Kestrava use your computer's cameras: built-in and USB. Pick one in Voice & Video → Camera, then "
            "turn it on in a call with the camera button. New and not yet tried on many cameras, so it may not work."),
     &Experiments::macos_cameras},
    {marked("Request Log"),
     marked("Records every request Kestrava sends (to Discord's API, Spotify, and for pictures and media) and lists "
            "them live in a window you can keep open while you use Kestrava, with how many went out in the last "
            "minute. Kept in memory only, never saved, and forgotten when switched off."),
     &Experiments::request_log},
}};

}  // namespace

// The span views a constant with static storage, so it stays valid for the whole run.
std::span<const ExperimentRow> experiment_rows() { return kExperimentRows; }

// Changes the preferences in memory only; the caller has to save them.
void flip_experiment(Host& host, bool Experiments::*field, bool on) {
    // Written first, so the host calls below already run with the new value in place.
    host.prefs().experiments.*field = on;
    // The log's window follows its switch: turning the experiment on opens it, turning it off
    // closes it.
    if (field == &Experiments::request_log) host.request_log_open() = on;
    if (field == &Experiments::spotify_player) host.reset_spotify_player();
    if (field == &Experiments::macos_cameras) host.reset_cameras();
}

void developer_page(Host& host, const style::Theme& theme) {
    ui::settings::section_heading(theme, 0, marked("Developer"));
    // Only the Developer Mode row waits for the account settings; the test mode row below is drawn
    // either way.
    if (account_settings_ready(host, theme))
        if (const auto on = ui::settings::row(
                theme, marked("Developer Mode"),
                marked("Developer Mode exposes context menu items helpful for people writing apps using the Discord "
                       "API."),
                user_setting_bool(host, "developer_mode", false)))
            set_account_setting(host, "developer_mode", boost::json::value(*on));
    ui::settings::service_only_row(theme, marked("Application Test Mode"),
                                   marked("Enter your Discord application ID to enable test mode for that application."),
                                   1);
}

void experimental_page(Host& host, const style::Theme& theme) {
    ui::settings::subheading(theme, marked("Experimental"));
    ui::wrapped(std::string(i18n::tr("Kestrava features that are still being tried out. They may change, misbehave or "
                                     "go away.")),
                ui::default_font(14), theme.text_muted);
    ImGui::Dummy({1, 24});
    bool changed = false;
    for (const auto& row : kExperimentRows)
        if (const auto on = ui::settings::row(theme, row.title, row.description, host.prefs().experiments.*row.field)) {
            // Takes effect at once, so code further down in this frame already reads the new
            // value.
            flip_experiment(host, row.field, *on);
            changed = true;
        }
    // Checked after the loop, so the button appears or goes in the same frame as the flip.
    if (host.prefs().experiments.request_log) {
        // A reference to the host's own flag, so the click below opens or closes the window
        // directly. The label was chosen before the click and changes in the next frame. This does
        // not count as a preference change and causes no save.
        bool& open = host.request_log_open();
        if (ui::settings::button(theme, open ? marked("Close Request Log") : marked("Open Request Log"),
                                 SettingsButtonKind::secondary)
                .clicked)
            open = !open;
    }
    // One save after the loop covers every switch flipped in this frame, and frames without a flip
    // save nothing.
    if (changed) host.save_prefs();
}

}  // namespace kestrava::settings
