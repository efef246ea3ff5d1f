#pragma once
// The shell's steps after the fixed frame, each a named function in the
// frame's order. A step draws only when its state in App says so; steps
// whose dialogs are not built yet do nothing.

#include "store/store_view.hpp"
#include "style/theme.hpp"

#include <cstdint>

namespace kestrava {
class App;
}
namespace kestrava::ui::expression {
struct StickerTile;
}
namespace kestrava::content {
struct PollForm;
}

namespace kestrava::app {

struct FrameSteps {
    const style::Theme& theme;
    const StoreView& view;
};

// Popups of the call and the pins, after the user area.
void voice_menu_step(App& app, const FrameSteps& frame);
void soundboard_step(App& app, const FrameSteps& frame);
void pins_popup_step(App& app, const FrameSteps& frame);

// The dialogs and pop-ups of the shell, in their order.
void message_confirm_step(App& app, const FrameSteps& frame);
void small_confirmations_step(App& app, const FrameSteps& frame);
// The tray's reset, confirmed or cancelled in the window.
void tray_reset_step(App& app, const FrameSteps& frame);
// Keeps last-call.json on the current call (never in demo mode).
void last_call_step(App& app, const FrameSteps& frame);
void friend_nickname_step(App& app, const FrameSteps& frame);
// The server and channel settings window with its dialogs.
void server_settings_step(App& app, const FrameSteps& frame);
void group_dm_step(App& app, const FrameSteps& frame);
void bot_form_step(App& app, const FrameSteps& frame);
void threads_and_mentions_step(App& app, const FrameSteps& frame);
// Whether this frame can draw our widgets (a headless frame has no widget
// context: the hosts that draw with them keep their state for a later frame).
bool widgets_ready();

// The message menu, then the column's menus.
void context_menus_step(App& app, const FrameSteps& frame);
void message_menu_step(App& app, const FrameSteps& frame);
void dm_menu_step(App& app, const FrameSteps& frame);
void member_menu_step(App& app, const FrameSteps& frame);
void app_directory_step(App& app, const FrameSteps& frame);
void message_tools_step(App& app, const FrameSteps& frame);
void poll_and_schedule_step(App& app, const FrameSteps& frame);
void poll_dialog_step(App& app, const FrameSteps& frame);
// Posts the poll to its channel ("poll:create").
void post_poll(App& app, const content::PollForm& form);
void schedule_dialog_step(App& app, const FrameSteps& frame);
void emoji_sync_step(App& app, const FrameSteps& frame);
void expression_requests_step(App& app, const FrameSteps& frame);
void composer_popups_step(App& app, const FrameSteps& frame);
void expression_picker_step(App& app, const FrameSteps& frame);
// Sends a sticker to the channel; a reply waiting in its composer goes with it
// (and leaves the composer).
void send_sticker(App& app, std::uint64_t channel, const ui::expression::StickerTile& sticker);
void forward_dialog_step(App& app, const FrameSteps& frame);
void profile_step(App& app, const FrameSteps& frame);
void streams_and_settings_step(App& app, const FrameSteps& frame);
void quest_video_step(App& app, const FrameSteps& frame);
void account_menu_step(App& app, const FrameSteps& frame);
// The custom status editor, reaction users, quick switcher and late
// overlays; or the manage-accounts dialog in their place while it is open.
void overlays_or_accounts_step(App& app, const FrameSteps& frame);

void manage_accounts_step(App& app, const FrameSteps& frame);
void custom_status_editor_step(App& app, const FrameSteps& frame);
void quick_switcher_step(App& app, const FrameSteps& frame);

// The late overlays, in their order.
void server_profile_step(App& app, const FrameSteps& frame);
void server_tag_step(App& app, const FrameSteps& frame);
void sticker_popup_step(App& app, const FrameSteps& frame);
void server_panels_step(App& app, const FrameSteps& frame);
void pending_server_step(App& app, const FrameSteps& frame);
void add_server_step(App& app, const FrameSteps& frame);
void badges_step(App& app, const FrameSteps& frame);
void registry_lookup_step(App& app, const FrameSteps& frame);
void image_viewer_step(App& app, const FrameSteps& frame);
void camera_preview_step(App& app, const FrameSteps& frame);
void fullscreen_video_step(App& app, const FrameSteps& frame);
void file_drop_hint_step(App& app, const FrameSteps& frame);
void dropped_files_step(App& app, const FrameSteps& frame);
// The pace warnings' cards, on every page.
void spam_warnings_step(App& app, const FrameSteps& frame);
// The links opened this frame pass the guard; a held one asks the user.
void link_warning_step(App& app, const FrameSteps& frame);
void shortcuts_overlay_step(App& app, const FrameSteps& frame);

// The chat actions collected so far in this frame, carried out.
void carry_out_chat_actions(App& app);
// Toasts for the plugins a crash switched off, whose views then follow (app/plugin_hooks.cpp).
void plugins_step(App& app, const FrameSteps& frame);

// Everything after the user area, in order.
void run_frame_steps(App& app, const FrameSteps& frame);
void run_late_overlays(App& app, const FrameSteps& frame);

}  // namespace kestrava::app
