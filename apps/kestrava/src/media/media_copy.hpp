#pragma once
// Copying an image to the clipboard and saving it to a file: a menu choice
// becomes one pending request; each frame `poll` asks the image pipeline for
// its bytes and hands them to a "kestrava-media-copy" thread, which copies a
// decoded PNG to the clipboard or writes the bytes unchanged where the user
// chose; outcomes come back as toasts. The clipboard owner and the save
// dialog are the desktop's (the GTK thread), passed in as a Desktop.

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/loader.hpp"

namespace kestrava::media {
class Registry;
}

namespace kestrava::media_copy {

// What the desktop offers: an image/png clipboard owner and a save dialog.
class Desktop {
public:
    virtual ~Desktop() = default;
    // Offers the PNG as the clipboard's image/png; the error text on failure.
    virtual std::expected<void, std::string> copy_png(std::string png) = 0;
    // Asks for a path (blocking the calling worker); none when cancelled.
    virtual std::optional<std::filesystem::path> choose_save_path(const std::string& title,
                                                                  const std::string& default_name) = 0;
};

struct Outcome {
    std::string text;
    bool error = false;
    bool operator==(const Outcome&) const = default;
};

// The name the save dialog proposes: the URL's last path part's stem and the extension of the bytes' format.
std::string default_file_name(std::string_view url, std::string_view bytes);

// Stores a request (URL cut before '#'), replacing an earlier one.
void request(std::string_view url, bool save);

// Once a frame: starts the worker of a request whose bytes have loaded; the outcomes queued since the last call.
// `repaint_after_ms` asks for a frame while the bytes load; workers ask `repaint` when done.
std::vector<Outcome> poll(media::Registry& registry, std::shared_ptr<Desktop> desktop,
                          const std::function<void(int)>& repaint_after_ms, std::function<void()> repaint);

// The worker's two jobs, for the thread and for tests.
std::optional<Outcome> copy_image(std::string_view bytes, Desktop& desktop);
std::optional<Outcome> save_image(std::string_view url, std::string_view bytes, Desktop& desktop);

}  // namespace kestrava::media_copy
