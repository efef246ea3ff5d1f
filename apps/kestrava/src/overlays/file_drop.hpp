#pragma once
// Files dropped onto the window. The window's toolkit (SDL2) reports files
// only at the drop itself (begin, one event per file, complete), never while
// they hover, so the hover hint shows from the drop's begin to its end.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "discord/model/id.hpp"
#include "style/theme.hpp"

namespace kestrava::overlays {

class FileDrop {
public:
    void begin() { hovering_ = true; }
    void file(std::string path) { dropped_.push_back(std::move(path)); }
    void complete() { hovering_ = false; }
    bool hovering() const { return hovering_; }
    // The files dropped so far, taken out (each drop is handled once).
    std::vector<std::string> take_dropped() { return std::exchange(dropped_, {}); }

private:
    bool hovering_ = false;
    std::vector<std::string> dropped_;
};

// Adds files given by path to a channel's pending attachments (the chat view plugs it in).
using AttachFiles = std::function<void(discord::model::Id channel, std::vector<std::filesystem::path> paths)>;

// Hands each dropped file, in order, to `attach` as a list of one path;
// nothing without a channel or while a bot's form is open.
void hand_over_drop(std::vector<std::string> dropped, std::optional<discord::model::Id> channel, bool form_open,
                    const AttachFiles& attach);

// The hint over the whole window: "Upload to {name}", "Up to 10 files".
void paint_drop_hint(const style::Theme& theme, const std::string& channel_label);

// Each premultiplied byte of `colour` at 90 %, rounded.
style::Colour ninety_percent(style::Colour colour);

}  // namespace kestrava::overlays
