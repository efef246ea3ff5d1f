// The share picker, the stream card, the full-screen stream and camera views
// and the camera preview in the frame, and the own stream they start.

#include "app/call_hosts.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "camera/preview_window.hpp"
#include "hosts/share_picker.hpp"
#include "hosts/stream_views.hpp"
#include "hosts/voice_menu_host.hpp"
#include "i18n/i18n.hpp"
#include "overlays/dialog_frame.hpp"
#include "ui/modal.hpp"
#include "ui/context.hpp"
#include "ui/keys.hpp"
#include "text_render/paint/textures.hpp"
#include "ui/image_paint.hpp"
#include "util/log.hpp"

namespace kestrava::app {
namespace {

using discord::model::Id;

// Runs the call's dialogs and overlays once per frame and carries out what the user chose in them.
// The steps share the state in app.call().hosts: each returns early when its part of that state is
// not open, otherwise builds a view, hands it to a callback of app.call().interface and acts on
// the result. Callbacks may be unset, so they are tested before use. Choices become commands sent
// through the App, such as creating or deleting a stream or switching the camera. Textures are
// freed before the state that names them is dropped.
spdlog::logger& golive_log() {
    static const auto logger = util::log::logger("kestrava::golive");
    return *logger;
}

// Unwraps the id to a plain number, the form in which the hosts keep users. It is empty while the
// store has no own id, and comparing that with a user's number gives false.
std::optional<std::uint64_t> my_id(const App& app) {
    if (const auto id = app.store().my_id()) return id->get();
    return std::nullopt;
}

// The thumbnails as textures of the GUI's texture manager.
class GuiThumbnails final : public hosts::ThumbnailTextures {
public:
    // The returned id is what keeps the texture reachable. It has to come back through free(), as
    // close_share_picker arranges, or the texture stays in the manager.
    std::optional<ondrel::TextureId> upload(const std::string& name, const hosts::ThumbnailMessage& thumbnail) override {
        ui::TextureSlot slot;
        ui::texture_from_rgba(slot, name, thumbnail.rgba.data(), thumbnail.rgba.size(), thumbnail.width,
                              thumbnail.height);
        return slot.texture;
    }
    void free(ondrel::TextureId texture) override { ui::context().textures().free(texture); }
};

std::optional<hosts::HoverPointer> pointer() {
    const ImGuiIO& io = ImGui::GetIO();
    // ImGui marks an absent mouse with an extreme negative position. Passing that on as real
    // coordinates would look like a pointer far outside, so no pointer is reported instead.
    if (!ImGui::IsMousePosValid(&io.MousePos)) return std::nullopt;
    return hosts::HoverPointer{io.MousePos.x, io.MousePos.y};
}

// The GUI frame number, stored as the opening pass of a menu and compared later to tell the click
// that opened something from a later one.
std::uint64_t pass() { return static_cast<std::uint64_t>(ImGui::GetFrameCount()); }

// The stream key of a user in a voice channel, by what the store knows of the channel.
std::string stream_key_in(const App& app, std::uint64_t channel, std::uint64_t user) {
    const auto found = app.store().channels.find(Id(channel));
    // A channel missing from the store is treated like one without a server: the key is built with
    // false and server 0.
    if (found != app.store().channels.end() && found->second.guild_id)
        return hosts::stream_key(true, found->second.guild_id->get(), channel, user);
    return hosts::stream_key(false, 0, channel, user);
}

void stream_card(App& app, const FrameSteps& frame) {
    auto& hosts = app.call().hosts;
    if (!hosts.stream_hover) return;
    auto& interface = app.call().interface;
    // A copy, because stream_hover is reset or replaced below while the target is still needed.
    auto target = hosts.stream_hover->target;
    const double now = ImGui::GetTime();
    // The card rectangle used here is the one drawn in the previous frame, as this frame's card is
    // only laid out further down. No tick means the hover is over, and both the hover and its
    // rectangle go, so a later hover does not start with an old rectangle.
    const auto tick = hosts::hover_tick(target, hosts.stream_card_rect, pointer(), now);
    if (!tick) {
        hosts.stream_hover.reset();
        hosts.stream_card_rect.reset();
        return;
    }
    const std::string key = stream_key_in(app, target.channel, target.user);
    hosts::StreamCardView view{
        .theme = frame.theme,
        .row = target.row,
        .user = target.user,
        .watched = std::ranges::any_of(hosts.watched_streams,
                                       [&](const hosts::WatchedStream& s) { return s.streamer == target.user; }),
        .preview_url = interface.stream_preview ? interface.stream_preview(key) : std::nullopt,
        .activity = interface.activity_label ? interface.activity_label(target.user) : std::nullopt};
    hosts::StreamCardResult result;
    if (interface.stream_card) {
        result = interface.stream_card(view);
        hosts.stream_card_rect = result.rect;
        if (result.repaint_after) app.request_frame_after(*result.repaint_after);
    }
    // Seconds become whole milliseconds, rounded up so that the frame does not come before the
    // moment it waits for: 0.0333 s is 33.3 ms and asks for 34.
    if (tick->repaint_after)
        app.request_frame_after(std::chrono::milliseconds(static_cast<long>(std::ceil(*tick->repaint_after * 1000))));
    // Stored before the watch answer is handled, since watching clears the hover again and must
    // have the last word.
    hosts.stream_hover = hosts::StreamHover{hosts::StreamHover::Phase::shown, target};
    if (result.watch) {
        hosts.stream_hover.reset();
        hosts.stream_card_rect.reset();
        if (interface.watch_stream_in_channel) interface.watch_stream_in_channel(target.user, target.channel);
    }
}

void fullscreen_stream(App& app, const FrameSteps& frame) {
    auto& hosts = app.call().hosts;
    // At most one watched stream is shown full screen per frame, the one at the index returned
    // here.
    const auto index = hosts::fullscreen_stream(hosts.watched_streams);
    if (!index) return;
    auto& interface = app.call().interface;
    // New frames are uploaded before the stream's texture and size are read, so this frame draws
    // the newest picture.
    if (interface.upload_stream_frames) interface.upload_stream_frames();
    const hosts::WatchedStream& stream = hosts.watched_streams[*index];
    const std::uint64_t streamer = stream.streamer;
    // Judged against the menu as the previous frame's stream_views_step left it, so that an Escape
    // meant for an open voice menu can be told from one that leaves the stream.
    bool exit = hosts::escape_leaves_stream(ui::escape_pressed(), hosts.voice_menu_before, streamer);
    if (interface.stream_fullscreen) {
        const auto result = interface.stream_fullscreen({.theme = frame.theme,
                                                         .texture = stream.texture,
                                                         .width = stream.frame_width,
                                                         .height = stream.frame_height,
                                                         .user = streamer});
        exit = exit || result.exit;
        if (result.secondary_click) {
            const auto [x, y] = *result.secondary_click;
            // The click becomes a rectangle of one unit for the menu to attach to: a click at
            // (300, 200) gives (300, 200) to (301, 201). The time of the right press goes along,
            // as the toggle is decided on release.
            hosts::toggle_voice_menu_on_release(hosts.voice_menu, hosts.voice_menu_closed_by_press,
                                                {.kind = hosts::VoiceMenuKind::stream,
                                                 .target = streamer,
                                                 .scope = stream.channel_id,
                                                 .anchor = {x, y, x + 1, y + 1},
                                                 .opened_pass = pass()},
                                                ImGui::GetIO().MouseClickedTime[ImGuiMouseButton_Right]);
        }
    }
    // Left to the end because the stream and its channel are still read above, whichever way the
    // exit was asked for.
    if (exit) hosts::leave_stream_fullscreen(hosts);
}

void fullscreen_camera(App& app, const FrameSteps& frame) {
    auto& hosts = app.call().hosts;
    if (!hosts.camera_fullscreen) return;
    auto& interface = app.call().interface;
    const auto owner = hosts.camera_owner;
    std::optional<ondrel::TextureId> texture;
    // The second argument says whether the owner is the user, whose picture comes from the own
    // camera's preview.
    if (owner && interface.camera_texture) texture = interface.camera_texture(*owner, *owner == my_id(app));
    // No owner, no texture callback or no picture all end the full-screen view, so it does not
    // linger after a camera goes off.
    if (!texture) {
        hosts::leave_camera_fullscreen(hosts);
        return;
    }
    bool exit = ui::escape_pressed();
    // The callback stands on the left of the or, so the view is still drawn in the frame where
    // Escape was pressed; the other way round it would be skipped.
    if (interface.camera_fullscreen)
        exit = interface.camera_fullscreen({.theme = frame.theme, .texture = texture, .user = *owner}).exit || exit;
    if (exit) hosts::leave_camera_fullscreen(hosts);
}

}  // namespace

std::optional<hosts::CallInfo> current_call_info(App& app) {
    const auto& call = app.shell_layout().call;
    if (!call) return std::nullopt;
    hosts::CallInfo info{.channel = call->channel.get(), .connected = call->connected};
    // A channel that is unknown or has no server leaves in_guild unset, and callers must check
    // that before using the guild number.
    const auto found = app.store().channels.find(call->channel);
    if (found != app.store().channels.end() && found->second.guild_id) {
        info.in_guild = true;
        info.guild = found->second.guild_id->get();
    }
    return info;
}

void start_stream(App& app, const golive::StartRequest& request) {
    const auto me = my_id(app);
    if (!me) return;
    const auto call = current_call_info(app);
    // The own stream is built before anything is sent, so a refusal costs only the toast. Past
    // this check the call is dereferenced without another test, which relies on no stream being
    // returned without a call.
    auto own = hosts::start_own_stream(me, call, request.source, request.share_audio, app.now());
    if (!own) {
        app.push_toast(std::string(i18n::tr("Join a voice channel to stream.")), true);
        return;
    }
    golive_log().info("re vizo: requesting {}", own->stream_key);
    app.send({backend::Command::StreamCreate{.in_guild = call->in_guild, .guild_id = Id(call->guild),
                                             .channel_id = Id(call->channel)}});
    // The stream is stored only once the request's resolution and frame rate are filled in, and it
    // replaces an earlier own stream.
    own->resolution = request.resolution;
    own->frame_rate = request.frame_rate;
    app.call().hosts.own_stream = std::move(*own);
}

void close_share_picker(App& app) {
    auto& picker = app.call().hosts.share_picker;
    if (!picker) return;
    // The thumbnails are freed before the reset, because the picker holds the only ids by which
    // they can be freed.
    if (widgets_ready()) {
        GuiThumbnails textures;
        hosts::free_thumbnails(*picker, textures);
    }
    picker.reset();
}

void share_picker_step(App& app, const FrameSteps& frame) {
    auto& hosts = app.call().hosts;
    if (!hosts.share_picker || !widgets_ready()) return;
    GuiThumbnails textures;
    // Comes before the view is built, so thumbnails that have arrived since the last frame are
    // already textures when the picker draws.
    hosts::drain_picker(*hosts.share_picker, textures);
    hosts::PickerView view{.theme = frame.theme,
                           .close = ui::escape_pressed(),
                           .picker = *hosts.share_picker,
                           .settings = hosts.share_settings};
    // An account that is not loaded or has no premium type counts as 0. The server's tier is
    // filled in likewise, but only for a call in a server the store knows.
    if (const auto& me = app.store().me) view.premium_type = me->premium_type.value_or(0);
    if (const auto call = current_call_info(app); call && call->in_guild)
        if (const auto guild = app.store().guilds.find(Id(call->guild)); guild != app.store().guilds.end())
            view.guild_premium_tier = guild->second.premium_tier.value_or(0);
    hosts::PickerChoice choice;
    if (const auto& content = app.call().interface.share_picker) {
        auto look = overlays::floating_look(frame.theme);
        look.border = ui::modal_colours(frame.theme).border;
        look.shadow_offset = 10.0f;
        look.shadow_blur = 30.0f;
        look.shadow_alpha = 150;
        overlays::ModalOptions options;
        options.width = 660.0f;  // 620 inside the padding
        options.padding = {20.0f, 20.0f};
        // The content runs inside modal_dialog and leaves its answer in choice, which is why that
        // is declared outside and read only afterwards.
        options.backdrop_alpha = 160;
        const auto report = overlays::modal_dialog("##share-picker", look, options, [&] { choice = content(view); });
        // The click that opened the picker does not close it.
        if (report.pressed_outside && hosts::backdrop_press_closes(pass(), hosts.share_picker->opened_pass)) view.close = true;
    }
    if (choice.notice) app.push_toast_str(*choice.notice, false);
    // A start is acted on even if the same frame also asked to close; closing alone matters only
    // when nothing was chosen.
    if (!choice.start) {
        if (view.close) close_share_picker(app);
        return;
    }
    // The choice is a local value and survives the picker being closed. Closing first also means
    // that the toast about a missing call does not appear behind an open dialog.
    close_share_picker(app);
    start_stream(app, *choice.start);
}

void stream_views_step(App& app, const FrameSteps& frame) {
    if (!ImGui::GetCurrentContext()) return;
    stream_card(app, frame);
    fullscreen_stream(app, frame);
    fullscreen_camera(app, frame);
    // Copied after both full-screen views have run, so that the next frame's Escape is compared
    // with the menu as it stands now. Copying earlier would miss a menu opened by this frame's
    // right click.
    app.call().hosts.voice_menu_before = app.call().hosts.voice_menu;
}

void stop_watching(App& app, std::uint64_t user) {
    // Takes the stream out of the hosts' state and returns it, so a second call for the same user
    // finds nothing and sends nothing. The texture is freed last, from this local value.
    auto stream = hosts::stop_watching(app.call().hosts, user);
    if (!stream) return;
    golive_log().info("watch: stopping {}", stream->stream_key);
    app.send({backend::Command::StreamDelete{.stream_key = stream->stream_key}});
    hosts::free_stream_texture(*stream);
}

void answer_camera_preview(App& app, hosts::CameraPreviewChoice choice) {
    auto& interface = app.call().interface;
    // Also called for frames without an answer, so what happens is decided by the returned effects
    // and not by the call itself.
    const auto effects =
        hosts::answer_camera_preview(app.call().hosts, choice, current_call_info(app), app.voice_prefs().camera_device);
    if (effects.stop_preview && interface.stop_camera_preview) interface.stop_camera_preview();
    if (effects.camera) {
        // Marked before the command goes out, so the call already counts the camera as pending
        // when the answer arrives.
        app.voice_call().camera_pending = true;
        app.send({backend::Command::SetCamera{.device = *effects.camera}});
    }
}

void camera_preview_step(App& app, const FrameSteps& frame) {
    auto& hosts = app.call().hosts;
    if (!hosts.camera_preview_open || !ImGui::GetCurrentContext()) return;
    auto& interface = app.call().interface;
    // Escape and a press outside the window both count as dismissing, and Escape works even when
    // no preview contents are plugged.
    hosts::CameraPreviewChoice choice{.dismissed = ui::escape_pressed()};
    // Without the callback an empty picture stands in, which is then treated like a camera that
    // has not delivered yet.
    const auto picture = interface.camera_test_preview ? interface.camera_test_preview() : hosts::CameraTestPicture{};
    const hosts::CameraPreviewView view{.theme = frame.theme,
                                        .texture = picture.texture,
                                        .camera_name = hosts.camera_name,
                                        .width = picture.width,
                                        .height = picture.height,
                                        .error = picture.error};
    // Until the first picture, so that it shows without input.
    if (!picture.texture && !picture.error) app.request_frame_after(std::chrono::milliseconds(100));
    if (interface.camera_preview) {
        hosts::CameraPreviewButtons buttons;
        const auto report = camera::preview_window(frame.theme, [&] { buttons = interface.camera_preview(view); });
        choice.dismissed = choice.dismissed || report.pressed_outside;
        choice.confirm = buttons.confirm;
        choice.cancel = buttons.cancel;
    }
    answer_camera_preview(app, choice);
}

}  // namespace kestrava::app
