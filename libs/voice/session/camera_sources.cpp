/*
 * Turns a participant's video message into a list of camera sources. It prefers the `streams`
 * array, checked entry by entry, and falls back to the top-level SSRC fields when there is no
 * array. Callers must tell no value (nothing announced) from an empty list.
 */
#include "voice/session/camera_sources.hpp"

#include <boost/json.hpp>

namespace voice::transport {

namespace json = boost::json;

namespace {

// Counts entries looked at, not accepted: a fifth is ignored even if the first four were rejected.
constexpr size_t kStreamsLooked = 4;

// A non-zero unsigned 32-bit SSRC; JSON numbers only.
std::optional<uint32_t> ssrc_of(const json::value* value) {
    if (!value) return std::nullopt;
    uint64_t number = 0;
    // Boost.JSON keeps a parsed number as signed when it fits, so both kinds are tested.
    if (value->is_uint64()) number = value->get_uint64();
    else if (value->is_int64() && value->get_int64() >= 0) number = static_cast<uint64_t>(value->get_int64());
    else return std::nullopt;
    // 4294967296 is one too large and is refused, not cut to 0.
    if (number == 0 || number > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(number);
}

bool is_zero(const json::value* value) {
    return value && ((value->is_uint64() && value->get_uint64() == 0) || (value->is_int64() && value->get_int64() == 0));
}

std::optional<video_receive::CameraSource> stream_source(const json::value& entry) {
    if (!entry.is_object()) return std::nullopt;
    const auto& stream = entry.get_object();
    // A missing type is accepted; one that is present must be "video".
    if (const auto* type = stream.if_contains("type"); type && !(type->is_string() && type->get_string() == "video"))
        return std::nullopt;
    if (const auto* active = stream.if_contains("active"); active && active->is_bool() && !active->get_bool())
        return std::nullopt;
    const auto ssrc = ssrc_of(stream.if_contains("ssrc"));
    if (!ssrc) return std::nullopt;
    // A missing or unusable rtx_ssrc becomes 0 and does not cost the stream.
    return video_receive::CameraSource{*ssrc, ssrc_of(stream.if_contains("rtx_ssrc")).value_or(0)};
}

}  // namespace

std::optional<std::vector<video_receive::CameraSource>> camera_sources(const json::value& payload) {
    if (!payload.is_object()) return std::nullopt;
    const auto& d = payload.get_object();
    const auto* streams = d.if_contains("streams");
    const auto* video_ssrc = d.if_contains("video_ssrc");
    const bool has_streams = streams && streams->is_array();
    if (!has_streams && !video_ssrc) return std::nullopt;
    std::vector<video_receive::CameraSource> sources;
    // An explicit zero outranks any streams listed beside it.
    if (is_zero(video_ssrc)) return sources;
    if (has_streams) {
        const auto& list = streams->get_array();
        for (size_t i = 0; i < list.size() && i < kStreamsLooked; ++i)
            if (auto source = stream_source(list[i])) sources.push_back(*source);
        // Returned even when no entry qualified; video_ssrc is not tried then.
        return sources;
    }
    if (const auto ssrc = ssrc_of(video_ssrc))
        sources.push_back({*ssrc, ssrc_of(d.if_contains("rtx_ssrc")).value_or(0)});
    return sources;
}

}  // namespace voice::transport
