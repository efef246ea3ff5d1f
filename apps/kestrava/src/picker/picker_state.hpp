#pragma once
// The expression picker's state and the one operation that opens, switches and
// closes it. What opening a tab starts (trending GIFs, recent stickers, the
// frecency fetch) and what closing releases goes through a host the shell gives.

#include <cstdint>
#include <optional>
#include <string>

namespace kestrava::ui::expression {

enum class PickerTab : std::uint8_t { Gifs = 0, Stickers = 1, Emoji = 2 };

// The last emoji the pointer was over in the emoji tab.
struct EmojiPreview {
    std::string name;
    std::string image;
    std::optional<std::uint64_t> owner;  // the server whose section the emoji was in
};

struct PickerState {
    std::optional<std::uint64_t> preview_sticker;
    std::optional<EmojiPreview> preview_emoji;
    std::string sticker_search;
    std::string emoji_search;
    std::string favourites_search;
    std::uint64_t target = 0;
    float anchor_x = 0, anchor_y = 0;
    std::uint64_t opened_pass = 0;
    std::uint64_t focus_pass = 0;
    PickerTab tab = PickerTab::Emoji;
    std::uint8_t gif_view = 0;
};

// What the picker asks of the shell when it opens, switches or closes.
class PickerHost {
public:
    virtual ~PickerHost() = default;
    // The GUI pass number: the picker's clock for focus and the first passes.
    virtual std::uint64_t pass() const = 0;
    virtual void install_poster_loader() = 0;
    virtual bool reaction_picker_open() const = 0;
    virtual void close_reaction_picker() = 0;
    virtual void load_trending_gifs(std::uint64_t channel) = 0;
    virtual void refresh_frecency() = 0;
    // Loads recent-stickers.json the first time only.
    virtual void load_recent_stickers_once() = 0;
    // Releases the GIF tab's images and state.
    virtual void forget_images() = 0;
    virtual void clear_animated_image() = 0;
    virtual void clear_section_memory() = 0;
};

// The composer's GIF, sticker and emoji buttons (and "View More Stickers").
void toggle_picker(std::optional<PickerState>& picker, PickerHost& host, std::uint64_t target, PickerTab tab,
                   float anchor_x, float anchor_y);

// A tab picked in the pop-up's header: switches unless it is the shown tab.
void switch_tab(std::optional<PickerState>& picker, PickerHost& host, PickerTab tab);

// The close sequence every closer runs.
void close_picker(std::optional<PickerState>& picker, PickerHost& host);

// Whether the search boxes request the keyboard focus in this pass.
bool wants_focus(const PickerState& picker, std::uint64_t pass);

struct Point {
    float x = 0, y = 0;
};
struct Rect {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool contains(Point p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
};

// The pop-up's rectangle: its right edge at the anchor, its bottom 8 points above it.
Rect popup_rect(Rect screen, Point anchor);

// This frame's input as the automatic close reads it.
struct CloseInput {
    std::uint64_t pass = 0;
    std::optional<Point> pressed_at;  // a pointer press this frame at a known position
    bool escape = false;
    std::optional<Rect> expression_buttons;  // the composer's buttons, when recorded
};

// Escape at any time; from the third pass on, a press outside the pop-up and the
// composer's expression buttons.
bool closes_automatically(const PickerState& picker, Rect popup, const CloseInput& input);

}  // namespace kestrava::ui::expression
