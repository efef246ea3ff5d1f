#pragma once
// What the quest video overlay draws: the header with the title and a close
// button, the video area (the picture, a spinner while loading, or the
// worker's text), the progress bar and the caption of watched and needed time.

#include <optional>
#include <string>
#include <string_view>

#include "media/quest_video.hpp"
#include "ui/colors.hpp"
#include "ui/image_loader.hpp"

namespace kestrava::quest_video {

// The header's title: the plain video's title in capitals, a quest's "{title} QUEST".
std::string title_text(std::string_view title, bool plain);
// Whole seconds as minutes and two-digit seconds ("1:30"); fractions dropped,
// negative or not-a-number as 0, too large saturating.
std::string watch_time(double seconds);
// The bar's filled share: position over the need (at least 1 s), within 0..1.
float progress_fraction(double position, double needed);

struct Caption {
    std::string text;
    bool completed = false;  // shown in the success colour
    bool operator==(const Caption&) const = default;
};
Caption caption(bool plain, bool completed, bool ended, double position, double needed);

struct PanelInput {
    float width = 0, height = 0;  // the video area, points
    ui::Color32 text_color;
    std::string title;
    bool plain = false;
    std::optional<ui::ImageResult> picture;  // a ready texture with its pixel size
    std::optional<std::string> error;
    bool loading = true;
    double position = 0, needed = 0;
    bool completed = false, ended = false;
};

// The handle's values and its state's, copied under one lock; a new picture
// taken out of the state into the handle's texture.
PanelInput panel_input(QuestVideo& video, float width, float height, ui::Color32 text_color);

// Draws the panel at the layout cursor; true when its close button was clicked.
bool panel(const PanelInput& input);

}  // namespace kestrava::quest_video
