#pragma once
// The call hosts in the frame: the share picker, the stream card and the
// full-screen views, the camera preview and the voice menu; and what they
// carry out on the App.

#include <optional>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "hosts/call.hpp"
#include "hosts/camera_views.hpp"

namespace kestrava::app {

// The call as the hosts see it: its channel, its server when the store
// knows the channel as a server channel, and whether it is connected.
std::optional<hosts::CallInfo> current_call_info(App& app);

// The picker's chosen source: the own stream is requested in the call, or
// "Join a voice channel to stream." without a connected call.
void start_stream(App& app, const golive::StartRequest& request);

// Closes the share picker, freeing its thumbnails (only with a GUI context
// to free them in).
void close_share_picker(App& app);

// Stops watching a user's stream (ended at the service); nothing when not watched.
void stop_watching(App& app, std::uint64_t user);

// The camera preview dialog's answer.
void answer_camera_preview(App& app, hosts::CameraPreviewChoice choice);

// Opens the voice menu of a participant or stream at a rectangle (a second
// open replaces it).
void open_user_menu(App& app, hosts::VoiceMenuKind kind, std::uint64_t user, std::uint64_t channel,
                    hosts::HoverRect anchor, std::uint64_t pass);

// One action of the voice menu, carried out on the App.
void carry_out_voice_menu_action(App& app, const hosts::VoiceMenuState& menu, const hosts::VoiceMenuAction& action,
                                 hosts::HoverRect anchor);

// Plugs the call interface's camera pictures: each participant's newest
// picture, or the own camera's preview, as a texture uploaded once per picture.
void plug_camera_textures(App& app);
// Plugs the device menus' listing and meter: the system's sound server's
// devices and the call's microphone level.
void plug_audio_device_listing(App& app);
// The feeds were replaced: every camera texture goes.
void clear_camera_textures(App& app);
// The own camera went off: its preview texture goes.
void clear_own_camera_texture(App& app);

// The frame's call hosts after the profile hosts: the picker, then the stream card and full-screen views.
void share_picker_step(App& app, const FrameSteps& frame);
void stream_views_step(App& app, const FrameSteps& frame);

}  // namespace kestrava::app
