#pragma once
// What the user settings window keeps between frames: whether it is open and
// on which page, the sidebar's search and the section in view, the pending
// jump to a section, the account-change dialogs' edit and the profile edit.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "backend/command.hpp"
#include "settings/colour_button.hpp"
#include "settings/process_viewer.hpp"
#include "settings/themes_page.hpp"
#include "settings/voice_video.hpp"
#include "ui/settings_rows.hpp"
#include "util/queue.hpp"

namespace kestrava::settings {

enum class UserSettingsPage : std::uint8_t {
    account = 0,
    profiles = 1,
    privacy = 2,
    messaging = 3,
    notifications = 4,
    zovar = 5,
    server_boost = 6,
    subscriptions = 7,
    gift_inventory = 8,
    billing = 9,
    voice_video = 10,
    appearance = 11,
    accessibility = 12,
    system = 13,
    language = 14,
    activity_privacy = 15,
    connected_apps = 16,
    developer = 17,
    process_viewer = 18,
    experimental = 19,
    plugins = 20,
    themes = 21,
    about = 22,
};
inline constexpr std::uint8_t kLastPage = 22;

enum class AccountDialog : std::uint8_t { none, username, email, password, session_logout };
enum class AccountChangeKind : std::uint8_t { username = 1, password = 3, session_logout = 4, email = 12 };

struct AccountRequest {
    backend::RequestMethod method = backend::HttpMethod::patch;
    std::string path;
    std::optional<boost::json::value> body;
    AccountChangeKind kind = AccountChangeKind::username;
};

// The second factor's answer sent with a repeated account request.
using MfaAnswer = backend::MfaFinish;

struct MfaChallenge {
    std::string ticket;
    std::vector<std::string> methods;  // "password", "totp" or "backup", in the service's order
};

// The account-change dialogs. Texts that may hold a password are overwritten
// before they are let go.
struct AccountEdit {
    std::string new_value;
    std::string password;
    std::string confirm;
    std::string session_id_hash;
    std::string session_name;
    std::string mfa_method;
    std::string mfa_code;
    std::optional<MfaChallenge> mfa;
    std::optional<std::string> error;
    std::optional<AccountRequest> last_request;
    AccountDialog open = AccountDialog::none;
    std::optional<AccountChangeKind> pending;

    AccountEdit() = default;
    AccountEdit(const AccountEdit&) = delete;
    AccountEdit& operator=(const AccountEdit&) = delete;
    ~AccountEdit() { reset(); }
    // Every text emptied (secrets overwritten first), no challenge, error or request.
    void reset();
};

// Overwrites the text's bytes, then empties it.
void wipe(std::string& text);
// Overwrites every string inside the JSON value.
void wipe(boost::json::value& value);

struct ProfileEdit {
    std::string global_name;
    std::string pronouns;
    std::string bio;
    // The profile's theme colours (0xRRGGBB, primary then accent); none while
    // the profile has none and none was picked.
    std::optional<std::array<std::uint32_t, 2>> theme_colors;
    // Two colours shown: the profile stores two (one colour otherwise).
    bool two_colours = false;
    bool operator==(const ProfileEdit&) const = default;
};

// The theme colour whose picker is open on the Profiles page (0 the primary,
// 1 the accent) and the colour being picked there.
// The avatar file chosen on the chooser's thread, handed to the interface.
struct AvatarChooser {
    std::shared_ptr<util::Queue<std::optional<std::filesystem::path>>> answers =
        std::make_shared<util::Queue<std::optional<std::filesystem::path>>>();
    int waiting = 0;
};

// The Data & Privacy page's request form, open under its row: the categories
// ticked (all at first).
struct DataRequestPanel {
    bool open = false;
    std::array<bool, 7> categories{true, true, true, true, true, true, true};
};

// The Gift Inventory page's code field, kept between visits.
struct GiftCodeEntry {
    std::string text;
    bool refused = false;  // the last code checked holds characters a code can't have
};

// Plugin settings typed or dragged since the last save: solvane.json as it
// was at the last change, written off the interface thread once the person
// pauses for a second, leaves the field, the page or the window.
struct PendingPluginSave {
    std::function<void()> write;
    double due = 0;  // the toolkit's time
};

struct SettingsWindow {
    bool settings_open = false;
    UserSettingsPage settings_page = UserSettingsPage::account;
    // The open flag as the window last saw it (a change means it just opened).
    bool seen_open = false;

    std::string search;
    bool focus_search = false;  // the search box takes the keyboard when next drawn
    std::size_t current_section = 0;
    ui::settings::SectionTracking tracking;

    AccountEdit account;
    bool reveal_email = false;
    std::optional<ProfileEdit> profile_edit;
    // A save since "Save Changes" was last pressed was refused: the edit stays
    // after the others succeed, so what was refused is still there.
    bool profile_save_refused = false;
    ColourButtonPicking profile_colour_pick;
    ColourButtonPicking typing_colour_pick;
    AvatarChooser avatar;
    // The Voice & Video page was shown since the camera test was last stopped.
    bool camera_test_owed = false;
    VoiceVideoState voice;
    ProcessViewerState process_viewer;
    DataRequestPanel data_request;
    GiftCodeEntry gift_code;
    // The authorised app whose "Deauthorise" was clicked once (empty: none).
    std::string pending_deauthorise;
    ThemesPageState themes;
    std::optional<PendingPluginSave> plugin_save;
};

}  // namespace kestrava::settings
