#pragma once
// What the window needs of the application: the store, the keyed requests,
// toasts, the desktop's file chooser and the few places it hands over to.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>

#include "backend/command.hpp"
#include "backend/event.hpp"
#include "discord/model/id.hpp"

namespace discord::model {
struct User;
}

namespace kestrava {
struct Store;
}

namespace kestrava::server_settings {

using Answer = backend::Outcome<boost::json::value>;

struct FileAsk {
    std::string title;        // English
    bool several = false;
    // The chooser's filter (English name) for one file; none: images.
    std::string filter;
    std::vector<std::string> extensions;
};
using FilesChosen = std::function<void(std::vector<std::filesystem::path>)>;

// An emoji picked in the pop-up: a custom emoji's id and name, or a Unicode
// emoji (no id) as its text.
struct PickedEmoji {
    std::optional<discord::model::Id> id;
    std::string name;
    bool animated = false;
};
// The emoji pop-up's place and search while it is open.
struct EmojiPopupAsk {
    float x = 0, y = 0;
    std::string search;
    std::uint64_t opened_pass = 0;
};

class Host {
public:
    virtual ~Host() = default;
    virtual Store& store() = 0;
    virtual const Answer* result(std::string_view key) const = 0;
    virtual std::optional<Answer> take_result(std::string_view key) = 0;
    virtual bool in_flight(std::string_view key) const = 0;
    // Which stored answer the key holds: moves each time one is stored under
    // it; 0 without one.
    virtual std::uint64_t result_revision(std::string_view key) const = 0;
    virtual void start_request(std::string_view key, backend::HttpMethod method, std::string path,
                               std::optional<boost::json::value> body = std::nullopt) = 0;
    // One multipart form POST: the text fields in order, then the file.
    virtual void start_upload_form(std::string_view key, std::string path,
                                   std::vector<std::pair<std::string, std::string>> fields,
                                   backend::UploadFormFile file) = 0;
    // A GET only while the key has no answer and is not in flight.
    virtual void request_once(std::string_view key, std::string path) = 0;
    virtual void replace_result(std::string key, boost::json::value value) = 0;
    virtual void push_toast(std::string text, bool is_error) = 0;
    // Asks the desktop for image files; `chosen` may run on another thread
    // (nothing when cancelled). False when no chooser could open.
    virtual bool choose_images(const FileAsk& ask, FilesChosen chosen) = 0;
    // Wakes the interface thread; callable from any thread, after the host is gone.
    virtual std::function<void()> waker() = 0;
    // The main area switches to the server's boost page, over it its Badge Packs dialog when asked.
    virtual void open_boost_page(discord::model::Id guild, bool badge_packs) = 0;
    // An outside address, through the link guard.
    virtual void open_url(const std::string& address) = 0;
    // A redraw within `milliseconds`.
    virtual void redraw_after(int milliseconds) = 0;
    // A server's profile answer (GET /guilds/{id}/profile, or a saved tag's
    // answer) replaces the cached one when it reads as a profile.
    virtual void cache_server_profile(discord::model::Id guild, const boost::json::value& profile) = 0;
    // The server's profile replaces the cached one and its tag is shown beside
    // one's own name.
    virtual void adopt_server_tag(discord::model::Id guild, const boost::json::value& profile) = 0;
    // The member menu of a server's member opens at the screen point.
    virtual void open_member_menu(discord::model::Id guild, const discord::model::User& user, float x, float y) = 0;
    // The Prune Members dialog of the server, counting its estimate.
    virtual void open_prune_dialog(discord::model::Id guild) = 0;
    // Asks the gateway for the server's members whose names start with `query`;
    // they arrive in the store.
    virtual void search_members(discord::model::Id guild, std::string query) = 0;
    // The interface's pass number (one per frame drawn).
    virtual std::uint64_t pass() const = 0;
    // One frame of the emoji pop-up offering the emoji of the channel's
    // server; `closed` is set on a click outside it or Escape.
    virtual std::optional<PickedEmoji> emoji_popup(discord::model::Id channel, EmojiPopupAsk& ask, bool& closed) = 0;
    // Plays a soundboard sound for this user only, at `volume` (0..1) of the
    // sound times the soundboard and output volumes.
    virtual void preview_soundboard_sound(discord::model::Id sound, float volume) = 0;
    // Plays a chosen sound file for this user only, the same way.
    virtual void play_sound_file(std::shared_ptr<const std::vector<std::uint8_t>> bytes, float volume) = 0;
    // The server menus close and a text field gives up the keyboard.
    virtual void before_window_opens() = 0;
};

}  // namespace kestrava::server_settings
