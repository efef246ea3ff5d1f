#include "backend/shown_reasons.hpp"

#include "discord/spotify/spotify.hpp"
#include "i18n/i18n.hpp"
#include "voice/screen/camera_share.hpp"
#include "voice/screen/screen_encoder.hpp"
#include "voice/screen/settings.hpp"
#include "voice/stream/stream_task.hpp"
#include "voice/video/camera.hpp"

namespace kestrava::backend {

std::string shown_reason(std::string_view cause, std::span<const ShownReason> table) {
    for (const auto& [reason, key] : table)
        if (cause == reason) return std::string(i18n::tr_runtime(key));
    return std::string(cause);
}

std::string camera_failure(std::string_view cause) {
    static constexpr ShownReason kReasons[]{
        {voice::screen::camera::kUnavailable, i18n::marked("Cameras are unavailable on this computer")},
        {voice::screen::camera::kNotConnected, i18n::marked("The selected camera is not connected")},
        {voice::screen::camera::kCannotOpen, i18n::marked("The camera could not be opened; another app may be using it")},
        {voice::screen::kCamerasOff, i18n::marked("Cameras are experimental and turned off")},
        {voice::screen::kUnknownCamera, i18n::marked("Unknown camera")},
        {voice::screen::kNoDimensions, i18n::marked("Selected source dimensions are unavailable")},
        {voice::screen::kUnavailableSettings, i18n::marked("Screen sharing is unavailable for these settings")},
        {voice::screen::kCameraWorkerFailed, i18n::marked("The camera could not be started")},
    };
    return shown_reason(cause, kReasons);
}

std::string share_failure(std::string_view cause) {
    namespace screen = voice::screen;
    namespace stream = voice::stream;
    static constexpr ShownReason kReasons[]{
        {screen::capture::kSourceUnavailable, i18n::marked("The selected screen or window is no longer available")},
        {screen::capture::kCaptureCouldNotStart, i18n::marked("Screen capture could not start")},
        {screen::kSourceStopped, i18n::marked("The selected screen or window stopped sharing")},
        {screen::kNoFrames,
         i18n::marked("No screen frames received; check the selected source and access to the X display")},
        {screen::kDimensionsUnavailable, i18n::marked("Selected source dimensions are unavailable")},
        {stream::kUnknownSource, i18n::marked("Unknown screen source")},
        {screen::kWorkerCouldNotStart, i18n::marked("Could not start screen capture worker")},
        {screen::kFrameTooLarge, i18n::marked("Encoded screen frame exceeds the sharing limit; choose a lower quality")},
        {stream::kCaptureStopped, i18n::marked("Screen capture stopped")},
        {stream::kConnectionTimedOut, i18n::marked("Stream connection timed out")},
        {stream::kConnectionFailed, i18n::marked("Stream connection failed")},
        {stream::kConnectionLost, i18n::marked("Discord stream connection lost")},
        {stream::kConnectionClosed, i18n::marked("Discord stream connection closed")},
    };
    return shown_reason(cause, kReasons);
}

std::string spotify_failure(std::string_view cause) {
    namespace spotify = discord::spotify;
    static constexpr ShownReason kReasons[]{
        {spotify::kNoConnection, i18n::marked("Connect Spotify to your account first (Settings → Connections).")},
        {spotify::kNoToken,
         i18n::marked("Discord didn't give a Spotify token. Reconnect Spotify in Settings → Connections.")},
        {spotify::kTokenRefused,
         i18n::marked("Spotify didn't accept the token. Reconnect Spotify in Settings → Connections.")},
        {spotify::kSlowedDown, i18n::marked("Spotify asked Kestrava to slow down; trying again shortly.")},
    };
    if (const auto status = spotify::returned_status(cause))
        return i18n::tr_args("Spotify returned {status}", {{"status", *status}});
    return shown_reason(cause, kReasons);
}

}  // namespace kestrava::backend
