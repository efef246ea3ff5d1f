#include "app/frame_steps.hpp"
#include "app/navigation_panels.hpp"

#include "app/app.hpp"

namespace kestrava::app {

// Steps whose states and dialogs come with their own panels; each fills its
// body when they land.
void voice_menu_step(App&, const FrameSteps&) {}
void soundboard_step(App&, const FrameSteps&) {}
void pins_popup_step(App&, const FrameSteps&) {}
void small_confirmations_step(App&, const FrameSteps&) {}
void friend_nickname_step(App&, const FrameSteps&) {}
void group_dm_step(App&, const FrameSteps&) {}
void bot_form_step(App&, const FrameSteps&) {}
void threads_and_mentions_step(App&, const FrameSteps&) {}
void context_menus_step(App& app, const FrameSteps& frame) { navigation_menus_step(app, frame.view); }
void dm_menu_step(App&, const FrameSteps&) {}
void app_directory_step(App&, const FrameSteps&) {}
void message_tools_step(App&, const FrameSteps&) {}
void poll_and_schedule_step(App&, const FrameSteps&) {}
void emoji_sync_step(App&, const FrameSteps&) {}
void expression_requests_step(App&, const FrameSteps&) {}
void composer_popups_step(App&, const FrameSteps&) {}
void expression_picker_step(App&, const FrameSteps&) {}
void forward_dialog_step(App&, const FrameSteps&) {}
void profile_step(App&, const FrameSteps&) {}
void streams_and_settings_step(App&, const FrameSteps&) {}
void account_menu_step(App&, const FrameSteps&) {}

void server_profile_step(App&, const FrameSteps&) {}
void server_tag_step(App&, const FrameSteps&) {}
void sticker_popup_step(App&, const FrameSteps&) {}
void server_panels_step(App&, const FrameSteps&) {}
void pending_server_step(App&, const FrameSteps&) {}
void add_server_step(App&, const FrameSteps&) {}
void badges_step(App&, const FrameSteps&) {}
void registry_lookup_step(App&, const FrameSteps&) {}
void image_viewer_step(App&, const FrameSteps&) {}
void camera_preview_step(App&, const FrameSteps&) {}
void fullscreen_video_step(App&, const FrameSteps&) {}
void file_drop_hint_step(App&, const FrameSteps&) {}
void dropped_files_step(App&, const FrameSteps&) {}

void overlays_or_accounts_step(App& app, const FrameSteps& frame) {
    // The manage-accounts dialog, while open, takes the place of these.
    run_late_overlays(app, frame);
}

void run_late_overlays(App& app, const FrameSteps& frame) {
    server_profile_step(app, frame);
    server_tag_step(app, frame);
    sticker_popup_step(app, frame);
    server_panels_step(app, frame);
    pending_server_step(app, frame);
    add_server_step(app, frame);
    badges_step(app, frame);
    registry_lookup_step(app, frame);
    image_viewer_step(app, frame);
    camera_preview_step(app, frame);
    fullscreen_video_step(app, frame);
    file_drop_hint_step(app, frame);
    dropped_files_step(app, frame);
}

void run_frame_steps(App& app, const FrameSteps& frame) {
    voice_menu_step(app, frame);
    soundboard_step(app, frame);
    pins_popup_step(app, frame);
    message_confirm_step(app, frame);
    small_confirmations_step(app, frame);
    friend_nickname_step(app, frame);
    group_dm_step(app, frame);
    bot_form_step(app, frame);
    threads_and_mentions_step(app, frame);
    context_menus_step(app, frame);
    dm_menu_step(app, frame);
    app_directory_step(app, frame);
    message_tools_step(app, frame);
    poll_and_schedule_step(app, frame);
    emoji_sync_step(app, frame);
    expression_requests_step(app, frame);
    composer_popups_step(app, frame);
    expression_picker_step(app, frame);
    forward_dialog_step(app, frame);
    profile_step(app, frame);
    streams_and_settings_step(app, frame);
    account_menu_step(app, frame);
    overlays_or_accounts_step(app, frame);
    // The end of the frame: nothing is stored; the next frame reads App.
}

}  // namespace kestrava::app
