/*
 * Keeps one decoder, packet queue and playout position per announced SSRC. push() files packets by
 * sequence number and starts the source's schedule on the first one; pop_timed() then runs once
 * per tick, asks the sync object when each source is due, has gather() decode or conceal the
 * needed samples, and mixes the results. A source that runs dry loses its playout position, and
 * its next accepted packet starts the timing afresh. RTP timestamps in samples tie the steps
 * together.
 */
#include "voice/audio/stream_audio_receive.hpp"

#include <opus.h>

#include <algorithm>
#include <cmath>

namespace voice::stream_audio_receive {
namespace {

using namespace std::chrono_literals;

constexpr int64_t kMs = 1'000'000;
constexpr size_t kFrame = audio::kFrameSamples;
constexpr size_t kMaxWidth = kFrame + 5;
constexpr int kMaxDecodeSteps = 9;
constexpr uint8_t kMaxConcealRun = 2;
constexpr int32_t kTooFarAhead = 24001;  // 500 ms of RTP time

// The signed cast handles wraparound: seq_diff(2, 65535) is 3, so 2 counts as newer.
int16_t seq_diff(uint16_t a, uint16_t b) { return static_cast<int16_t>(a - b); }
int32_t ts_diff(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b); }

}  // namespace

void DecoderDeleter::operator()(OpusDecoder* decoder) const { opus_decoder_destroy(decoder); }

// User, SSRC and the decoder object stay, so the source remains announced. Resetting the codec
// state keeps the old audio from colouring the first packets of the new timeline.
void Source::reset() {
    packets.clear();
    read_pos = decoded_len = 0;
    playout.reset();
    playing = false;
    expected.reset();
    newest.reset();
    timing.reset();
    drift = 0.0;
    conceal_run = 0;
    if (decoder) opus_decoder_ctl(decoder.get(), OPUS_RESET_STATE);
}

void Source::drop_older() {
    if (!expected) return;
    std::erase_if(packets, [&](const Packet& p) { return seq_diff(p.sequence, *expected) < 0; });
}

Source* Audio::find(uint32_t ssrc) {
    for (auto& s : sources_)
        if (s.ssrc == ssrc) return &s;
    return nullptr;
}

std::expected<void, std::string_view> Audio::announce(uint64_t user, uint32_t ssrc) {
    if (ssrc == 0) return {};
    if (Source* existing = find(ssrc)) {
        if (existing->user != user) return std::unexpected("Stream audio SSRC belongs to another participant");
        return {};
    }
    // A user has one source, so a new SSRC replaces the old one. Removing it before the budget
    // check lets a user switch SSRC even when all slots are taken.
    remove(user);
    if (sources_.size() >= kMaxSources) return std::unexpected("Stream audio source budget exceeded");
    int error = 0;
    std::unique_ptr<OpusDecoder, DecoderDeleter> decoder(opus_decoder_create(48000, 1, &error));
    if (!decoder || error != OPUS_OK) return std::unexpected("Stream audio decoder initialization failed");
    Source source;
    source.decoder = std::move(decoder);
    source.user = user;
    source.ssrc = ssrc;
    sources_.push_back(std::move(source));
    return {};
}

void Audio::remove(uint64_t user) {
    std::erase_if(sources_, [&](const Source& s) { return s.user == user; });
}

void Audio::reset(stream_sync::Sync& sync) {
    for (auto& source : sources_) {
        source.reset();
        sync.reset_audio(source.ssrc);
    }
}

void Audio::push(uint32_t ssrc, uint16_t sequence, uint32_t timestamp, std::vector<uint8_t> payload,
                 stream_sync::Sync& sync, stream_sync::Instant arrival) {
    Source* s = find(ssrc);
    if (!s || payload.empty() || payload.size() > kMaxPayload) return;
    if (s->expected) {
        int16_t d = seq_diff(sequence, *s->expected);
        // The position of this packet has already been decoded or skipped.
        if (d < 0) return;
        // A jump of 128 or more is treated as a new timeline, not as loss. The reset clears
        // expected and newest, so the code below seeds them again from this packet.
        if (d > 127)
            s->reset();
        else if (s->playout && ts_diff(timestamp, *s->playout) >= kTooFarAhead)
            s->reset();
    }
    if (s->packets.size() >= kMaxPackets) return;
    if (std::any_of(s->packets.begin(), s->packets.end(), [&](const Packet& p) { return p.sequence == sequence; }))
        return;
    // The sequence moved forward while the timestamp moved back, which means the sender restarted
    // its timestamps; queued packets from the old timeline could not be ordered against the new
    // ones.
    if (s->newest && ts_diff(timestamp, s->newest->second) < 0 && sequence != s->newest->first &&
        seq_diff(sequence, s->newest->first) >= 0)
        s->reset();
    if (!s->newest || seq_diff(sequence, s->newest->first) >= 0) s->newest = {{sequence, timestamp}};
    if (!s->expected) s->expected = sequence;
    if (!s->playout) {
        s->playout = timestamp;
        sync.reset_audio(ssrc);
        // This must come before audio_packet(), which does nothing for an SSRC without a track;
        // schedule() creates the track.
        sync.schedule(s->user, ssrc, stream_sync::kAudioRate, timestamp, arrival);
    }
    sync.audio_packet(ssrc, timestamp, arrival);
    payload.shrink_to_fit();
    s->packets.push_back({std::move(payload), timestamp, sequence});
}

// The caller must have checked that playout is set. May return less than wanted; the caller's
// buffer is zeroed beforehand, so the rest stays silent.
size_t Audio::gather(Source& s, size_t wanted, float* out) {
    size_t gathered = 0;
    for (int step = 0; step < kMaxDecodeSteps && gathered < wanted; ++step) {
        uint32_t needed = *s.playout + static_cast<uint32_t>(gathered);
        if (s.read_pos >= s.decoded_len) {
            auto next = std::min_element(s.packets.begin(), s.packets.end(), [&](const Packet& a, const Packet& b) {
                // Unsigned distance from expected sorts correctly across the wrap: with expected
                // 65534, packet 65535 (distance 1) comes before packet 2 (distance 4).
                return static_cast<uint16_t>(a.sequence - *s.expected) < static_cast<uint16_t>(b.sequence - *s.expected);
            });
            // The packet is due once its timestamp is at or before the needed sample. A later one
            // leaves a gap to conceal first.
            if (next != s.packets.end() && ts_diff(next->timestamp, needed) <= 0) {
                Packet packet = std::move(*next);
                *next = std::move(s.packets.back());
                s.packets.pop_back();
                s.expected = static_cast<uint16_t>(packet.sequence + 1);
                s.drop_older();
                s.decoded_ts = packet.timestamp;
                int n = opus_decode_float(s.decoder.get(), packet.payload.data(),
                                          static_cast<opus_int32>(packet.payload.size()), s.decoded.data(),
                                          static_cast<int>(kDecodeSamples), 0);
                // A failed decode leaves nothing to read, so the next step moves on to another
                // packet or conceals.
                s.decoded_len = n > 0 ? static_cast<size_t>(n) : 0;
                s.read_pos = 0;
                s.conceal_run = 0;
            } else {
                // Runs of 0, 1 and 2 pass, so up to three stretches are concealed before gather()
                // gives up until a packet is decoded.
                if (s.conceal_run > kMaxConcealRun) break;
                ++s.conceal_run;
                s.decoded_ts = needed;
                size_t length = kFrame;
                // Concealment stops where the next packet begins: with 480 samples missing, 480
                // are made up.
                if (next != s.packets.end())
                    length = std::min<size_t>(kFrame, static_cast<size_t>(ts_diff(next->timestamp, needed)));
                int n = opus_decode_float(s.decoder.get(), nullptr, 0, s.decoded.data(), static_cast<int>(length), 0);
                // Opus rejects concealment lengths that are not multiples of 2.5 ms (120 samples);
                // silence of the same length then keeps the timeline intact.
                if (n <= 0) std::fill_n(s.decoded.begin(), length, 0.0f);
                s.decoded_len = length;
                s.read_pos = 0;
            }
        }
        int32_t ahead = ts_diff(s.decoded_ts + static_cast<uint32_t>(s.read_pos), needed);
        if (ahead > 0) {
            size_t silent = std::min<size_t>(static_cast<size_t>(ahead), wanted - gathered);
            std::fill_n(out + gathered, silent, 0.0f);
            gathered += silent;
        } else if (ahead < 0) {
            // Audio before the needed sample is skipped: a packet at 1000 when 1240 is needed
            // loses its first 240 samples.
            s.read_pos += std::min<size_t>(static_cast<size_t>(-static_cast<int64_t>(ahead)), s.decoded_len - s.read_pos);
        }
        size_t copy = std::min(wanted - gathered, s.decoded_len - s.read_pos);
        std::copy_n(s.decoded.begin() + static_cast<std::ptrdiff_t>(s.read_pos), copy, out + gathered);
        s.read_pos += copy;
        gathered += copy;
    }
    return gathered;
}

std::optional<presentation::PlaybackFrame> Audio::pop_timed(stream_sync::Sync& sync, stream_sync::Instant now) {
    presentation::PlaybackFrame frame;
    bool produced = false;
    for (auto& s : sources_) {
        if (!s.playout) continue;
        auto start = sync.schedule(s.user, s.ssrc, stream_sync::kAudioRate, *s.playout, now);
        auto* track = sync.track(s.ssrc);
        int64_t delay = track ? track->estimator.delay().count() : 100 * kMs;
        // The schedule already includes 100 ms, so only the excess is added: a delay of 160 ms
        // makes the source due 60 ms after start.
        auto due = stream_sync::offset_instant(start, std::max<int64_t>(0, delay - 100 * kMs)).value_or(start);
        if (!s.playing && now < due) continue;
        s.playing = true;

        int64_t lead = 0;
        for (const auto& p : s.packets) lead = std::max<int64_t>(lead, ts_diff(p.timestamp, *s.playout));
        // Drift is the smoothed surplus, in samples, of queued audio over the wanted delay. Each
        // tick moves it 2% of the way, so one burst barely changes it.
        s.drift += ((static_cast<double>(lead) - static_cast<double>(delay) * 48000.0 / 1e9) - s.drift) * 0.02;
        // A drift of 1500 gives a stretch of 3: three extra samples are squeezed into the frame,
        // which plays slightly faster and drains the surplus. A negative drift takes fewer samples
        // and lets the queue grow.
        int stretch = std::abs(s.drift) <= 480.0 ? 0 : static_cast<int>(std::clamp(std::trunc(s.drift / 480.0), -5.0, 5.0));
        size_t width = static_cast<size_t>(static_cast<int>(kFrame) + stretch);

        std::array<float, kMaxWidth> gathered{};
        size_t got = gather(s, width, gathered.data());
        if (got == 0 && s.packets.empty() && s.read_pos >= s.decoded_len) {
            s.playout.reset();
            s.playing = false;
            sync.reset_audio(s.ssrc);
            continue;
        }
        // Playout advances by the full width even when less was gathered, so a loss passes as
        // silence instead of delaying everything after it.
        uint32_t played = *s.playout;
        *s.playout += static_cast<uint32_t>(width);
        auto clock = sync.record_playout(s.ssrc, played, now);
        if (clock) s.timing = presentation::Timing{clock->key.load(), clock, now};
        // The mix carries one timing, that of the first source that produced audio.
        if (!produced && s.timing) frame.timing = s.timing;
        produced = true;
        for (size_t j = 0; j < kFrame; ++j) {
            // Linear interpolation maps width samples onto one frame; without stretch x is a whole
            // number and samples pass unchanged.
            double x = static_cast<double>(j) * static_cast<double>(width) / kFrame;
            auto i = static_cast<size_t>(x);
            float a = gathered[i];
            float b = gathered[std::min(i + 1, width - 1)];
            float v = a + static_cast<float>(x - static_cast<double>(i)) * (b - a);
            if (std::isfinite(v)) frame.samples[j] += v;
        }
    }
    if (!produced) return std::nullopt;
    for (float& v : frame.samples) v = std::clamp(v, -1.0f, 1.0f);
    return frame;
}

}  // namespace voice::stream_audio_receive
