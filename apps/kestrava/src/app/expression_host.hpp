#pragma once
// The expression picker (emoji, sticker and GIF tabs above the composer) and
// the reaction picker in the window: what the frame keeps of them between
// frames, and the frame step that places, draws and closes them and carries
// out their picks.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backend/event.hpp"
#include "discord/model/id.hpp"
#include "picker/emoji_tab.hpp"
#include "picker/gifs.hpp"
#include "picker/picker_state.hpp"
#include "picker/soundboard.hpp"
#include "picker/stickers.hpp"

namespace kestrava {
class App;
}

namespace kestrava::media {
class Registry;
}

namespace kestrava::app {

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

// The picker's requirements of the shell, over the App.
class AppPickerHost final : public ui::expression::PickerHost {
public:
    explicit AppPickerHost(App& app) : app_(app) {}
    std::uint64_t pass() const override;
    void install_poster_loader() override;
    bool reaction_picker_open() const override;
    void close_reaction_picker() override;
    void load_trending_gifs(std::uint64_t channel) override;
    void refresh_frecency() override;
    void load_recent_stickers_once() override;
    void forget_images() override;
    void clear_animated_image() override;
    void clear_section_memory() override;

private:
    App& app_;
};

// A floating window over the rectangle, on top of the other windows, with
// `padding` inside its frame; `body` draws its content.
void floating_popup(const char* id, ui::expression::Rect rect, const ui::expression::PickerColors& colors, float padding,
                    const std::function<void()>& body);

// Makes `uri` (or none) the one animated image of the picker instance; the
// image it replaces is forgotten.
void set_animated_image(ExpressionHostState& state, std::string_view instance, std::optional<std::string> uri);

// The frecency fetch, at most every 120 s (emoji usage sync).
void refresh_frecency(App& app);
// A sent message's emoji, recorded as uses for the synced ranking.
void record_message_emoji(App& app, std::string_view text);

// A favourite GIF's star: added or removed, unless a change is on its way
// or the settings are not loaded.
void toggle_favourite_gif(App& app, discord::settings_proto::FavoriteGif gif);

// A downloaded sound file: true when a soundboard preview waited for it
// (it is cached and played), false when it is someone else's.
bool take_sound_file(App& app, std::string_view url, const backend::SharedBytes& bytes);
// A server soundboard dispatch: the server's sound lists kept up to date.
void on_soundboard_dispatch(App& app, std::string_view name, const boost::json::value& data);
// "VOICE_CHANNEL_EFFECT_SEND": another user's sound in the call, played here
// unless it echoes one's own send.
void on_sound_effect(App& app, const boost::json::value& data);

// The GIF search's answer.
void take_gifs(App& app, backend::Event::GifsLoaded& loaded);

}  // namespace kestrava::app
