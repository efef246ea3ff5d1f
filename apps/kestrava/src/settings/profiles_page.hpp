#pragma once
// The Profiles page: display name, pronouns and About Me edited with a
// preview and saved from the unsaved-changes bar; the avatar changed from an
// image file.

#include <cstddef>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "settings/settings_state.hpp"
#include "style/theme.hpp"

namespace discord::model {
struct User;
struct UserProfile;
}  // namespace discord::model

namespace kestrava::settings {

class Host;

void profiles_page(Host& host, const style::Theme& theme);

// What the profile fields take at most, in characters.
inline constexpr std::size_t kDisplayNameLimit = 32, kPronounsLimit = 40, kAboutMeLimit = 190;

// The previewed name: the display name as typed when it has a character other
// than white space, else the user name.
std::string preview_name(std::string_view typed, std::string_view username);
// The pronouns the preview shows after its dot: trimmed of white space; empty shows no dot.
std::string_view shown_pronouns(std::string_view pronouns);

// The saved texts and theme colours of the own user and own profile (none loaded: the user's alone).
ProfileEdit saved_profile(const discord::model::User& me, const discord::model::UserProfile* profile);

struct ProfileSave {
    std::string_view key;
    std::string path;
    boost::json::value body;
};
// What "Save Changes" sends: the display name (blank: null); when either
// changed, the pronouns and bio as typed; and picked theme colours that differ
// from the saved ones.
std::vector<ProfileSave> profile_saves(const ProfileEdit& edited, const ProfileEdit& saved);

// The answers of the saves and the avatar upload, one a frame in key order:
// a toast each; the own user taken from a success. The edit is built again
// from the saved values once every save of "Save Changes" succeeded; while one
// was refused it stays as typed, and an avatar's upload leaves it alone.
// True when a success was handled.
bool take_profile_save_answers(Host& host);

// Asks for an image file; the chosen one is uploaded as the avatar.
void change_avatar(Host& host);
// The avatar file chosen since the last frame, read and sent (or refused with a toast).
void take_chosen_avatar(Host& host);
// Reads and sends one avatar file; what the toast says when it can't.
void upload_avatar(Host& host, const std::filesystem::path& path);

}  // namespace kestrava::settings
