#pragma once
// What the frame keeps of the expression picker (emoji, sticker and GIF tabs
// above the composer), the reaction picker, the soundboard and the sticker
// pop-up between frames.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "picker/emoji_tab.hpp"
#include "picker/gifs.hpp"
#include "picker/picker_state.hpp"
#include "picker/soundboard.hpp"
#include "picker/stickers.hpp"

namespace kestrava::media {
class Registry;
}

namespace kestrava::hosts {

// The composer of the shown channel as it was drawn this frame.
struct ComposerAnchor {
    discord::model::Id channel;
    ui::expression::Rect rect;
};

// The GIF tab's state while it is shown: its search, the tiles of the last
// answer and every image URI it had drawn (released when the tab is left).
struct GifTabState {
    ui::expression::GifSearch search;
    std::vector<ui::expression::GifTile> tiles;
    std::optional<std::string> failure;  // the failed load's text
    std::set<std::string> loaded_uris;
    std::uint64_t channel = 0;
};

// The soundboard pop-up while it is open: the control that opened it.
struct SoundboardPopup {
    ui::expression::Rect button;
    std::uint64_t opened_pass = 0;
};

struct ExpressionHostState {
    std::optional<ui::expression::PickerState> picker;
    // Recorded by the composer each frame; cleared after the picker step.
    std::optional<ComposerAnchor> composer;
    std::optional<ui::expression::Rect> expression_buttons;
    std::optional<GifTabState> gifs;
    // The last trending list loaded; it outlives the picker.
    std::optional<std::vector<ui::expression::GifTile>> trending;
    // recent-stickers.json, read the first time the sticker tab opens.
    std::optional<std::vector<std::uint64_t>> recent_stickers;
    ui::expression::EmojiGridMemory emoji_memory;
    ui::expression::EmojiGridMemory react_memory;
    ui::expression::SectionGridMemory sticker_memory;
    std::optional<ui::expression::EmojiPreview> react_preview;
    // The one image per picker instance allowed to animate ("expr", "react").
    std::optional<std::string> animated_expr, animated_react;
    // Section lists, rebuilt only when their inputs change.
    std::uint64_t emoji_fingerprint = 0, react_fingerprint = 0, sticker_fingerprint = 0;
    std::vector<ui::expression::EmojiSection> emoji_sections, react_sections;
    std::vector<ui::expression::StickerSection> sticker_sections;
    // The soundboard: the pop-up while open, and what outlives its closing.
    std::optional<SoundboardPopup> soundboard;
    std::string soundboard_query;
    bool soundboard_volume_open = false;
    std::optional<ui::soundboard::LastSent> last_sent_sound;
    // The call the soundboard plays into, plugged in by the call's host; without
    // it the frame's call (App::shell_layout) with the saved self-deafen flag.
    std::function<std::optional<ui::soundboard::SoundboardCall>()> call;
    // Each server's soundboard sounds, by server id.
    ui::soundboard::ServerSoundLists guild_sounds;
    std::unique_ptr<ui::soundboard::SoundPreviews> sound_previews;
    // The sticker pop-up's "Show More Stickers" flag, for its sticker.
    std::optional<std::pair<std::uint64_t, bool>> sticker_popup_expanded;
    // The window's image registry and wake-up, given by the frame.
    media::Registry* registry = nullptr;
    std::function<void()> waker;
};

}  // namespace kestrava::hosts
