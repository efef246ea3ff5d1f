#include "call/call_state.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "voice/transport/signaling_messages.hpp"

namespace kestrava::call {
namespace {

constexpr std::array<Millis, 5> kRejoinBackoff = {Millis(1000), Millis(2000), Millis(4000), Millis(8000),
                                                  Millis(15000)};

constexpr std::array<std::string_view, 13> kFatalMarkers = {
    "encryption was not negotiated",
    "encryption downgrade",
    "Unsupported DAVE protocol version",
    "(4004)",
    "(4001)",
    "(4002)",
    "(4012)",
    "(4016)",
    "(4017)",
    "(4020)",
    "Invalid Discord voice endpoint",
    "outside Discord media",
    "transport encryption is unavailable",
};

constexpr std::array<std::uint32_t, 13> kChartSteps = {20, 40, 60, 80, 100, 150, 200, 300, 400, 500, 1000, 2000, 5000};

std::string_view trim_blanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

}  // namespace

void CallState::add_ping(Instant at, std::uint32_t ms) {
    last_ping = ms;
    if (pings.size() >= kMaxPings) pings.pop_front();
    pings.push_back({at, ms});
}

void VoiceCall::set_dm_call(Id channel, std::vector<Id> ringing) {
    if (ringing.size() > kMaxRinging) ringing.resize(kMaxRinging);
    if (!dm_calls.contains(channel) && dm_calls.size() >= kMaxDmCalls) return;
    dm_calls.insert_or_assign(channel, std::move(ringing));
}

std::uint64_t next_call_generation() {
    static std::atomic<std::uint64_t> counter{1};
    return counter.fetch_add(1, std::memory_order_relaxed);
}

CallState new_call(std::optional<Id> guild, Id channel, Instant now, std::optional<std::string> gateway_session) {
    CallState call;
    call.guild = guild;
    call.channel = channel;
    call.generation = next_call_generation();
    call.joined_at = now;
    call.gateway_session = std::move(gateway_session);
    return call;
}

std::uint32_t call_bitrate(const BitrateInputs& in) {
    const std::uint32_t channel = in.channel_bitrate.value_or(64000);
    std::optional<std::uint32_t> cap;
    if (in.guild_known) {
        if (in.vip_regions) {
            cap = 384000;
        } else {
            switch (in.premium_tier.value_or(0)) {
            case 0: cap = 96000; break;
            case 1: cap = 128000; break;
            case 2: cap = 256000; break;
            default: cap = 384000; break;
            }
        }
    }
    return std::max(cap ? std::min(channel, *cap) : channel, std::uint32_t{8000});
}

std::optional<Millis> rejoin_delay(std::uint64_t attempt) {
    if (attempt >= kRejoinBackoff.size()) return std::nullopt;
    return kRejoinBackoff[attempt];
}

bool is_fatal_reason(std::string_view reason) {
    return std::ranges::any_of(kFatalMarkers, [&](std::string_view marker) { return reason.contains(marker); });
}

// The voice server's close reasons as the voice session words them, each a
// key of its own.
constexpr const char* kCloseReasons[] = {
    i18n::marked("Discord voice rejected an unknown opcode (4001)"),
    i18n::marked("Discord voice failed to decode a payload (4002)"),
    i18n::marked("Discord voice: not authenticated (4003)"),
    i18n::marked("Discord voice authentication failed; the voice token is invalid (4004)"),
    i18n::marked("Discord voice: already authenticated (4005)"),
    i18n::marked("Discord voice session is no longer valid; rejoin the call (4006)"),
    i18n::marked("Discord voice session timed out; rejoin the call (4009)"),
    i18n::marked("Discord voice server not found; rejoin the call (4011)"),
    i18n::marked("Discord voice: unknown protocol (4012)"),
    i18n::marked("Discord disconnected this device from the call"),
    i18n::marked("Discord voice: unknown encryption mode (4016)"),
    i18n::marked("Discord voice requires DAVE end-to-end encryption (4017)"),
    i18n::marked("Discord voice rejected a malformed request (4020)"),
    i18n::marked("Discord voice disconnected this device: rate limited (4021)"),
    i18n::marked("Discord voice call was terminated (4022)"),
    i18n::marked("Discord voice connection closed; rejoin the call"),
};

std::string explain_reason(std::string_view reason) {
    for (const char* key : kCloseReasons)
        if (reason == key) return key;
    if (reason.contains("encryption was not negotiated") || reason.contains("encryption downgrade"))
        return i18n::marked("this channel isn't running end-to-end encryption (someone in it, often a bot, doesn't "
                            "support it). Kestrava only joins encrypted calls.");
    return std::string(reason);
}

std::string server_label(std::string_view endpoint) {
    std::string_view text = trim_blanks(endpoint);
    while (text.starts_with("wss://")) text.remove_prefix(6);
    while (text.starts_with("ws://")) text.remove_prefix(5);
    text = text.substr(0, text.find_first_of(":/"));
    const std::string suffix = fmt::format(".{}", voice::transport::kMediaDomain);
    if (text.size() >= suffix.size() && text.ends_with(suffix)) text.remove_suffix(suffix.size());
    return std::string(text);
}

Millis delay_until(Instant due, Instant now) {
    if (due <= now) return Millis(16);
    const auto left = std::chrono::ceil<Millis>(due - now);
    if (left < Millis(1000)) return std::max(left, Millis(16));
    return left;
}

StatusLine status_line(const CallState& call) {
    if (call.connected) {
        const auto ping = call.last_ping.value_or(0);
        const char* connected = i18n::marked("Voice Connected");
        if (ping >= 300) return {connected, StatusColour::red};
        if (ping >= 150) return {connected, StatusColour::yellow};
        return {connected, StatusColour::green};
    }
    if (call.pending_rejoin || call.rejoin_attempts > 0) return {i18n::marked("Reconnecting…"), StatusColour::yellow};
    if (call.stage == "securing") return {i18n::marked("Securing…"), StatusColour::yellow};
    return {i18n::marked("RTC Connecting…"), StatusColour::yellow};
}

std::uint32_t chart_scale(const std::deque<PingSample>& samples) {
    if (samples.empty()) return 20;
    const auto top = std::ranges::max(samples, {}, &PingSample::ms).ms;
    for (const auto step : kChartSteps)
        if (step >= top) return step;
    return top;
}

std::vector<ChartPoint> ping_chart_points(const std::deque<PingSample>& samples, Instant now,
                                          std::chrono::seconds window, PlotRect plot, std::uint32_t scale) {
    std::vector<ChartPoint> points;
    const float width = plot.right - plot.left;
    const float height = plot.bottom - plot.top;
    const double window_secs = static_cast<double>(window.count());
    for (const auto& sample : samples) {
        const double age = sample.at > now ? 0.0 : std::chrono::duration<double>(now - sample.at).count();
        if (age > window_secs) continue;
        const double share = std::min(static_cast<double>(sample.ms) / std::max<std::uint32_t>(scale, 1), 1.0);
        points.push_back({static_cast<float>(plot.right - age / window_secs * width),
                          static_cast<float>(plot.bottom - share * height)});
    }
    return points;
}

std::vector<ChartTimeMark> chart_time_marks(std::chrono::seconds local_now, PlotRect plot, bool hour24) {
    using std::chrono::minutes;
    std::vector<ChartTimeMark> marks;
    const float width = plot.right - plot.left;
    const auto minute_start = std::chrono::floor<minutes>(local_now);
    for (int i = 0; i < 5; ++i) {
        const minutes boundary = minute_start - minutes(i);
        const double age = std::chrono::duration<double>(local_now - boundary).count();
        const auto x = static_cast<float>(plot.right - age / 300.0 * width);
        const auto minute_of_hour = boundary.count() % 60;
        if (x < plot.left + 20 || x > plot.right - 16 || minute_of_hour % 2 != 0) continue;
        std::string label = i18n::format_local(hour24 ? "%H:%M" : "%-I:%M %p", boundary);
        if (label.starts_with('0')) label.erase(0, 1);
        marks.push_back({x, std::move(label)});
    }
    return marks;
}

std::uint8_t call_loop_cue(const LoopInputs& in) {
    constexpr std::uint8_t kNone = 255, kCalling = 13, kRinging = 14;
    if (!in.sounds) return kNone;
    std::uint8_t cue = kNone;
    if (in.ringing_for_me) cue = kRinging;
    else if (in.in_call && !in.call_has_guild && in.others_rung && in.users_in_voice < 2) cue = kCalling;
    if (cue == kNone || in.silenced || (cue == kRinging && !in.sound_ring)) return kNone;
    const std::string_view name = cue == kRinging ? "call_ringing" : "call_calling";
    if (std::ranges::find(in.muted_cues, name) != in.muted_cues.end()) return kNone;
    return cue;
}

voice::settings::AudioSettings audio_settings_for(const VoicePrefs& prefs) {
    return {.input_device = prefs.input_device,
            .output_device = prefs.output_device,
            .input_volume = prefs.input_volume / 100.0f,
            .output_volume = prefs.output_volume / 100.0f,
            .sensitivity = prefs.input_sensitivity,
            .voice_isolation = prefs.voice_isolation,
            .echo_cancellation = prefs.custom_profile ? prefs.echo_cancellation : prefs.voice_isolation,
            .automatic_gain_control = prefs.custom_profile ? prefs.automatic_gain_control : prefs.voice_isolation,
            .listen_to_mic = prefs.listen_to_mic};
}

}  // namespace kestrava::call
