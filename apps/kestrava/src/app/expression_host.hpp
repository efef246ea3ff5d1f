#pragma once
// The expression picker (emoji, sticker and GIF tabs above the composer), the
// reaction picker and the soundboard in the window: what opens them, and the
// frame step that places, draws and closes them and carries out their picks.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/event.hpp"
#include "discord/model/id.hpp"
#include "hosts/expression_host_state.hpp"

namespace kestrava::ui {
struct PanelLook;
}

namespace kestrava {
class App;
}

namespace kestrava::app {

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
// `padding` inside its frame; `body` draws its content. With `shadow`, the
// frame's shadow takes its offset, blur and alpha.
void floating_popup(const char* id, ui::expression::Rect rect, const ui::expression::PickerColors& colors, float padding,
                    const std::function<void()>& body, const ui::PanelLook* shadow = nullptr);
// The same window in a frame of its own look.
void framed_floating_popup(const char* id, ui::expression::Rect rect, const ui::PanelLook& look, float padding,
                           const std::function<void()>& body);

// Makes `uri` (or none) the one animated image of the picker instance; the
// image it replaces is forgotten.
void set_animated_image(hosts::ExpressionHostState& state, std::string_view instance, std::optional<std::string> uri);

// The composer's GIF, sticker and emoji buttons: opens the expression picker
// on `tab` for the channel, switches its tab, or closes it when that tab is
// shown there already. The anchor is the composer's top-right corner. A
// message's "add reaction" opens the reaction picker instead
// (ChatAction::OpenReactionPicker).
void open_expression_picker(App& app, discord::model::Id channel, ui::expression::PickerTab tab, float anchor_x,
                            float anchor_y);
// One frame of a free-standing emoji pop-up with its top-left corner near
// (x, y), offering the emoji of `channel`'s server: the pick, if any; `closed`
// is set on a click outside it or Escape.
std::optional<ui::expression::EmojiTile> run_emoji_popup(App& app, const char* id, std::optional<std::uint64_t> channel,
                                                         float x, float y, std::string& search, std::uint64_t opened_pass,
                                                         bool& closed);
// The call's soundboard button: the pop-up opens above the button's rectangle.
void open_soundboard(App& app, float left, float top, float right, float bottom);
// Plays a soundboard sound for this user only, at the sound's own volume
// times the soundboard and output volumes (downloaded first when not cached).
void preview_soundboard_sound(App& app, discord::model::Id sound, float volume);

// A reaction the user made, recorded for the synced reaction ranking (taken
// by the emoji usage sync).
void record_reaction_use(App& app, std::optional<discord::model::Id> custom_id, std::optional<std::string_view> name);
// Up to n emoji keys for quick reactions.
std::vector<std::string> frequent_reactions(const App& app, std::size_t n);
// The server's most used emoji, asked once (not in the demo world).
void request_top_emojis(App& app, discord::model::Id guild);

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
