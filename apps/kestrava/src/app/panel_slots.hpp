#pragma once
// The signed-in window's panels as slots: each region of the frame calls its
// slot, and shows its empty frame while nothing is plugged in. Panels are
// plugged in once (App::panel_slots()) by the code that owns them.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/panel_actions.hpp"
#include "discord/model/id.hpp"
#include "layout/frame_geometry.hpp"
#include "layout/list_edge.hpp"
#include "persistence/window_state.hpp"
#include "store/store_view.hpp"
#include "style/theme.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

// What a panel gets besides App: the frame's theme, the store as this frame
// reads it, its rectangle (it is the current ImGui window) and the height the
// user area takes at the bottom of the rail and the list.
struct PanelFrame {
    const style::Theme& theme;
    const StoreView& view;
    layout::Rect rect;
    float user_area_height = 0.0f;
    // The main area only: the server page chosen in the channel list belongs
    // to what is shown now.
    bool server_page_applies = false;
};

enum class RejoinChoice { none, rejoin, dismiss };

using PanelSlot = std::function<void(App&, const PanelFrame&)>;

struct PanelSlots {
    PanelSlot server_rail;
    PanelSlot channel_list;
    PanelSlot main_area;
    PanelSlot search_results;
    PanelSlot new_thread;
    // The voice-connected panel, the Spotify controller and the account panel, stacked.
    PanelSlot user_area;
    std::function<RejoinChoice(App&, const PanelFrame&)> rejoin_notice;
    // Joins a voice channel (the saved call's, when the user rejoins it).
    std::function<void(App&, discord::model::Id channel)> join_voice;
    // The emoji tables' name of a Unicode emoji (for reaction uses).
    EmojiNames emoji_names;
};

// The call as the frame shows it.
struct CallFrame {
    discord::model::Id channel;
    bool connected = false;
    std::optional<std::chrono::steady_clock::time_point> started;
    std::string stage;  // the voice engine's last state word, empty after joining
};

// The server page the channel list opened in the main area: its server, its
// kind (0 members, 1 boosts, 2 the server shop) and the channel current when
// it opened.
struct ServerPage {
    discord::model::Id guild;
    std::uint8_t kind = 0;
    std::optional<discord::model::Id> channel;
};

// What the frame reads besides the store; the owners of each piece keep it current.
struct ShellLayoutState {
    std::optional<ServerPage> server_page;
    std::optional<LastCall> last_call;  // last-call.json, behind the rejoin offer
    std::optional<CallFrame> call;
    bool search_results = false;                       // search results are shown
    bool call_timer_plugin = false;
    bool call_timer_words = false;  // its "format" is "human"
    bool spotify_experiment = false;
    bool spotify_track_known = false;
    layout::ListEdge list_edge;
    layout::EdgeInput last_edge_input;  // the list edge's handle in the last frame
};

}  // namespace kestrava::app
