#pragma once
// The add-server dialog's state and what its actions do: the seven server
// templates and the body each creates, the dialog's height per screen, the
// default name, and the command a create or join sends.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/object.hpp>

#include "backend/command.hpp"
#include "ui/image_paint.hpp"

namespace kestrava::overlays {

enum class AddServerStep : std::uint8_t { start = 0, intent = 1, customize = 2, join = 3 };

struct AddServerIcon {
    std::string data_url;  // what the service gets
    std::string uri;       // "bytes://add-server-icon-N": a fresh preview for every picked file
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};

// The chooser's answer, handed over from its thread; each pick has its own.
struct IconChoice {
    std::mutex mutex;
    std::optional<std::filesystem::path> path;
};

// Opens the icon file chooser; `answer` runs with the chosen file (on any
// thread, not when cancelled). False when no chooser can open.
using IconChooser = std::function<bool(std::function<void(std::filesystem::path)> answer)>;

struct AddServerState {
    std::string name;
    std::string invite;
    std::optional<AddServerIcon> icon;
    std::optional<std::string> error;  // an English text, translated when shown
    std::size_t template_index = 0;
    float extra_height = 0.0f;
    bool name_prefilled = false;
    std::uint8_t shown_step = 255;  // the screen whose field last took the keyboard (255: none)
    bool busy = false;
    AddServerStep step = AddServerStep::start;
    std::shared_ptr<IconChoice> icon_choice;  // the open chooser's answer
    ui::TextureSlot icon_preview;             // the icon's picture, made by the dialog
    std::string icon_preview_uri;             // the icon the picture shows
};

inline constexpr std::size_t kServerTemplates = 7;

struct ServerTemplate {
    std::string_view label;  // an English key, shown translated
    std::string_view key;
};
ServerTemplate server_template(std::size_t index);

// The creation body of a template (keys in the service's order), without name and icon.
boost::json::object template_body(std::size_t index);

// The dialog's height on its screen in a window `screen_height` points high.
float dialog_height(const AddServerState& state, float screen_height);

// Fills the name once, on the Customize screen, with "{name}'s server".
void prefill_name(AddServerState& state, std::optional<std::string_view> own_name);

// Create: the template's body with the trimmed name and the icon (null without one); marks the state busy.
backend::Command create_command(AddServerState& state);
// Opens the chooser for the icon; its answer is taken by take_chosen_icon.
void pick_icon(AddServerState& state, const IconChooser& chooser);
// The file the chooser answered with since the last frame, if any.
std::optional<std::filesystem::path> take_chosen_icon(AddServerState& state);
// Loads the file as the icon (largest side 1024 pixels, at most 8 MiB),
// replacing the one before; the loader's error text (translated) otherwise, the
// previous icon kept.
std::optional<std::string> load_icon(AddServerState& state, const std::filesystem::path& path);

// The invite code the join screen's examples carry.
inline constexpr std::string_view kExampleInviteCode = "hTKzmak";
// The invite the join screen shows as an example: one of the configured
// server's invite links; in the demo, which talks to no server, the form of
// the service's own invite links.
std::string example_invite_link(bool demo);

// Join: the invite's code, or the error "The invite is invalid or has expired." and no command.
std::optional<backend::Command> join_command(AddServerState& state, std::optional<std::string> session_id);

}  // namespace kestrava::overlays
