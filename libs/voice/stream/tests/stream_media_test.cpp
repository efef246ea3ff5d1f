/*
 * Exercises the media side of a stream without a network: codec choice, video source
 * announcements, repair packets, captured sound, paced video sends, and the playout of received
 * sound and pictures. Time is passed into the calls as an argument, so gaps, late ticks and
 * deadlines are exact and nothing has to sleep. Many checks depend on earlier calls in the same
 * test, because the audio buffers and playouts measure each call against the previous one.
 */
#include <gtest/gtest.h>

#include <opus/opus.h>

#include <cmath>

#include "voice/stream/stream_audio.hpp"
#include "voice/stream/stream_media.hpp"

using namespace voice;
using namespace voice::stream;
namespace json = boost::json;

TEST(StreamMedia, CodecOfferAndAnswer) {
    // The serialized text is compared whole, so the order of codecs and keys counts as well as
    // their values.
    EXPECT_EQ(json::serialize(stream_codecs(true, false)),
              R"([{"name":"opus","payload_type":120,"priority":1000,"type":"audio"},)"
              R"({"decode":false,"encode":true,"name":"H264","payload_type":101,"priority":1000,)"
              R"("rtx_payload_type":102,"type":"video"}])");
    // The codec name matches in either case but is not trimmed. A number, a missing field or a
    // message that is no object counts as not selected rather than as an error.
    struct Case {
        const char* d;
        bool h264;
    } cases[] = {{R"({"video_codec":"H264"})", true}, {R"({"video_codec":"h264"})", true},
                 {R"({"video_codec":"h264 "})", false}, {R"({"video_codec":"VP8"})", false},
                 {R"({"video_codec":264})", false},   {R"({})", false},
                 {R"("h264")", false}};
    for (const auto& c : cases) EXPECT_EQ(h264_selected(json::parse(c.d)), c.h264) << c.d;
}

TEST(StreamMedia, VideoAnnouncements) {
    constexpr uint64_t kUser = 7;
    const auto ssrcs = [](const video_receive::Receivers& receivers) {
        std::vector<uint32_t> out;
        for (const auto& source : receivers.sources()) out.push_back(source.ssrc);
        return out;
    };
    // A valid announcement replaces the earlier sources completely, while a refused one must leave
    // 100 and 200 in place. 4294967296 is one more than 32 bits can hold. In the mixed list the
    // audio entry and the zero SSRC are skipped and the entry without a type counts as video,
    // which leaves 5 and 200.
    struct Case {
        const char* d;
        std::vector<uint32_t> sources;  // after a first announcement of 100 and 200
        std::string error;
    } cases[] = {
        {R"({"video_ssrc":0})", {}, ""},
        {R"({"streams":[]})", {}, ""},
        {R"({"video_ssrc":-1})", {100, 200}, kInvalidVideoSsrc},
        {R"({"video_ssrc":4294967296})", {100, 200}, kInvalidVideoSsrc},
        {R"({"video_ssrc":null})", {100, 200}, kInvalidVideoSsrc},
        {R"({"streams":{}})", {100, 200}, kInvalidStreamAnnouncement},
        {R"({"streams":[{"type":"audio","ssrc":300},{"ssrc":5},{"type":"video","ssrc":0},{"type":"video","ssrc":200}]})",
         {5, 200}, ""},
        // The top-level source and four entries: the fifth entry is ignored.
        {R"({"video_ssrc":1,"streams":[{"ssrc":2},{"ssrc":3},{"ssrc":4},{"ssrc":5},{"ssrc":6}]})", {1, 2, 3, 4, 5}, ""},
    };
    for (const auto& c : cases) {
        video_receive::Receivers receivers;
        ASSERT_TRUE(announce_video(receivers, nullptr, kUser, json::parse(R"({"streams":[{"ssrc":100},{"ssrc":200}]})")));
        const auto result = announce_video(receivers, nullptr, kUser, json::parse(c.d));
        EXPECT_EQ(result ? "" : result.error(), c.error) << c.d;
        auto got = ssrcs(receivers);
        // Sorted because the order in which the receivers list their sources is not being checked.
        std::ranges::sort(got);
        EXPECT_EQ(got, c.sources) << c.d;
    }
}

TEST(StreamMedia, RetransmissionsUnwrapToTheirSource) {
    video_receive::Receivers receivers;
    // Source 11 carries the repairs for source 10.
    ASSERT_TRUE(announce_video(receivers, nullptr, 7, json::parse(R"({"video_ssrc":10,"rtx_ssrc":11})")));
    const auto packet = [](uint32_t ssrc, uint8_t type, std::vector<uint8_t> payload) {
        crypto::Opened opened;
        opened.ssrc = ssrc;
        opened.payload_type = type;
        opened.sequence = 9;
        opened.payload = std::move(payload);
        return opened;
    };
    // An RTX payload starts with the original sequence number: 0x01, 0x02 is 1 * 256 + 2 = 258. It
    // replaces the packet's own 9 and is cut off, leaving 0xAA, while the SSRC and payload type
    // become those of the video.
    const auto repaired = stream_video_packet(receivers, packet(11, 102, {0x01, 0x02, 0xAA}));
    ASSERT_TRUE(repaired);
    EXPECT_EQ(repaired->sequence, 258);
    EXPECT_EQ(repaired->ssrc, 10u);
    EXPECT_EQ(repaired->payload_type, 101);
    EXPECT_EQ(repaired->payload, std::vector<uint8_t>{0xAA});
    // A plain video packet passes through with its own sequence number.
    EXPECT_EQ(stream_video_packet(receivers, packet(10, 101, {1}))->sequence, 9);
    EXPECT_FALSE(stream_video_packet(receivers, packet(11, 102, {0x01, 0x02})));    // nothing to repair with
    EXPECT_FALSE(stream_video_packet(receivers, packet(12, 102, {0x01, 0x02, 3})));  // unknown RTX source
    // The source is known, but 96 is neither the video type 101 nor the RTX type 102.
    EXPECT_FALSE(stream_video_packet(receivers, packet(10, 96, {1, 2, 3})));
}

namespace {

// The count covers both channels interleaved: 1,920 values are 960 stereo pairs, 20 ms at 48 kHz.
screen::AudioChunk chunk(size_t values, float value, uint64_t generation = 0) {
    return {std::vector<float>(values, value), generation};
}

}  // namespace

TEST(StreamAudio, CutsTwentyMillisecondFramesFromUsableChunks) {
    using namespace std::chrono_literals;
    const auto t0 = StreamAudio::Clock::time_point{} + 1h;
    screen::AudioChunks chunks(screen::kAudioChunksCapacity);
    StreamAudio audio;
    EXPECT_FALSE(audio.next(chunks, 0, true, t0));  // the first call starts the buffer

    auto bad = chunk(1'920, 0.5f);
    // One value that is not finite makes the whole chunk unusable.
    bad.samples[7] = std::nanf("");
    chunks.try_send(std::move(bad));
    chunks.try_send(chunk(1'921, 0.5f));  // odd
    chunks.try_send(chunk(9'601, 0.5f));  // too long
    chunks.try_send(chunk(1'920, 0.5f, 1));  // an older stream's generation
    EXPECT_FALSE(audio.next(chunks, 0, true, t0 + 20ms));
    // Nothing of the four chunks was kept, not even the good samples around the bad one.
    EXPECT_EQ(audio.buffered(), 0u);

    // Finite values beyond full scale are clamped to 1 and -1 instead of costing the chunk.
    auto loud = chunk(1'920, 1.5f);
    loud.samples[1] = -3.0f;
    chunks.try_send(std::move(loud));
    const auto frame = audio.next(chunks, 0, true, t0 + 40ms);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size(), 1'920u);
    EXPECT_EQ((*frame)[0], 1.0f);
    EXPECT_EQ((*frame)[1], -1.0f);

    // A gap of 150 ms (or not sending) resets; 20 ms does not.
    audio.set_announced();
    // The previous call was at 40 ms, so this one comes exactly 150 ms later. The reset also
    // clears the announcement, so speaking has to be announced again.
    EXPECT_FALSE(audio.next(chunks, 0, true, t0 + 190ms));
    EXPECT_EQ(audio.buffered(), 0u);
    EXPECT_FALSE(audio.announced());
    chunks.try_send(chunk(1'000, 0.1f));
    EXPECT_FALSE(audio.next(chunks, 0, true, t0 + 210ms));
    // 1,000 values are less than a frame and wait for more.
    EXPECT_EQ(audio.buffered(), 1'000u);
    chunks.try_send(chunk(1'000, 0.1f));
    // With the second chunk there would be 2,000 values, enough for a frame, but not sending
    // discards the buffer and what was queued.
    EXPECT_FALSE(audio.next(chunks, 0, false, t0 + 220ms));
    EXPECT_EQ(audio.buffered(), 0u);
}

TEST(StreamAudio, KeepsTheNewestHundredMilliseconds) {
    using namespace std::chrono_literals;
    const auto t0 = StreamAudio::Clock::time_point{} + 1h;
    screen::AudioChunks chunks(screen::kAudioChunksCapacity);
    StreamAudio audio;
    (void)audio.next(chunks, 0, true, t0);
    // 9,000 numbered values buffered, then 1,200 more: the first 600 go.
    for (int i = 0; i < 3; ++i) {
        std::vector<float> values(3'000);
        // Dividing by a power of two keeps every numbered value exact in a float, so the first
        // sample kept can be compared for equality.
        for (size_t k = 0; k < values.size(); ++k) values[k] = float(i * 3'000 + int(k)) / 16'384;
        chunks.try_send({values, 0});
    }
    chunks.try_send(chunk(1'200, 0.0f));
    // One call takes in all four chunks and trims before it cuts. 10,200 values exceed the 9,600
    // of 100 ms by 600, so the frame starts at value 600 and 7,680 remain.
    const auto frame = audio.next(chunks, 0, true, t0 + 20ms);
    ASSERT_TRUE(frame);
    EXPECT_EQ((*frame)[0], 600.0f / 16'384);
    EXPECT_EQ(audio.buffered(), 9'600u - 1'920u);
}

TEST(StreamMedia, InvalidatingTheStreamDropsWhatWasQueued) {
    screen::Worker worker(screen::Settings{}, 3);
    worker.send = true;
    worker.frames.try_send({{1}, 0, false});
    worker.audio.try_send(chunk(2, 0.1f));
    StreamAudio audio;
    audio.set_announced();
    invalidate_stream(&worker, &audio);
    EXPECT_FALSE(worker.send.load());
    EXPECT_TRUE(worker.keyframe_request.load());
    // Sound captured before the invalidation carries generation 0 and no longer matches, so a
    // chunk that arrives late is dropped as well.
    EXPECT_EQ(worker.audio_generation.load(), 1u);
    EXPECT_EQ(worker.frames.queued(), 0u);
    EXPECT_EQ(worker.audio.queued(), 0u);
    EXPECT_FALSE(audio.announced());

    // Without sound to share there is nothing to announce.
    EXPECT_FALSE(soundshare_announcement(nullptr, 5));
    EXPECT_EQ(json::serialize(*soundshare_announcement(&audio, 5)), R"({"d":{"delay":0,"speaking":2,"ssrc":5},"op":5})");
    // Building the announcement is what marks the audio as announced.
    EXPECT_TRUE(audio.announced());
}

// The own stream sends through the camera's send side, with the texts that
// end a stream: a paced packet and an RTX repair of it.
TEST(StreamMedia, VideoSendsCarryTheStreamsFailureTexts) {
    using namespace std::chrono_literals;
    // Each send is handed the text that would end the stream if it failed. Recording the texts
    // shows which path sent a packet without making any send fail.
    struct Recorder final : video::RtpSender {
        std::vector<std::string> texts;
        bool send_rtp(const video::Packet&, std::string_view what) override {
            texts.emplace_back(what);
            return true;
        }
    } recorder;
    const auto t0 = std::chrono::steady_clock::time_point(std::chrono::seconds(50));
    video::VideoSend send(recorder, kStreamSendTexts, 1000, 1001, 10, 50, t0);
    send.set_camera(screen::Settings{screen::SourceId(screen::Display{1}), 1280, 720, 30, false, false}, t0);
    // A start code and an IDR slice header. At 100 bytes the unit fits in one packet, so exactly
    // one media text is expected.
    std::vector<uint8_t> keyframe{0, 0, 0, 1, 0x65};
    keyframe.resize(100, 0xAB);
    const video::EncryptH264 passthrough =
        [](std::span<const uint8_t> unit) -> std::expected<std::vector<uint8_t>, std::string> {
        return std::vector<uint8_t>(unit.begin(), unit.end());
    };
    ASSERT_EQ(send.frame(keyframe, true, 0, true, passthrough, t0), video::VideoSend::Intake::queued);
    send.wake(t0);
    // 10 is the sequence number the sender was started with, so this asks for the keyframe's only
    // packet. The repair leaves at the next wake.
    EXPECT_FALSE(send.receive_nack(std::vector<uint16_t>{10}, t0 + 20ms));
    send.wake(t0 + 120ms);  // the repair budget of 100 ms
    EXPECT_EQ(recorder.texts, (std::vector<std::string>{"Stream UDP send failed", "Stream retransmission failed"}));
}

namespace {

// 20 ms Opus frames of a stereo tone, as a streamer sends them.
std::vector<std::vector<uint8_t>> opus_frames(size_t count) {
    auto encoder = transport::opus_encoder();
    EXPECT_TRUE(encoder);
    std::vector<std::vector<uint8_t>> frames;
    std::vector<float> pcm(1920);
    for (size_t f = 0; f < count; ++f) {
        // The phase counts on across frames, so the tone has no jumps at their edges. Both
        // channels get the same value.
        for (size_t i = 0; i < 960; ++i) pcm[2 * i] = pcm[2 * i + 1] = 0.5f * float(std::sin(double(f * 960 + i) * 0.13));
        // 1,275 bytes is the largest a single Opus frame can be.
        std::vector<uint8_t> out(1275);
        const int length = opus_encode_float(encoder->get(), pcm.data(), 960, out.data(), int(out.size()));
        EXPECT_GT(length, 0);
        // Opus reports errors as negative lengths, which would turn into a huge size without the
        // clamp.
        out.resize(size_t(std::max(length, 0)));
        frames.push_back(std::move(out));
    }
    return frames;
}

// Sources holding packets or a playout position.
size_t queued(const WatchedSound& sound) {
    size_t busy = 0;
    for (const auto& source : sound.sources()) busy += !source.packets.empty() || source.playout.has_value();
    return busy;
}

}  // namespace

TEST(WatchedSound, ALateTickOrMediaNotReadyStartsEverySourceOver) {
    const auto frames = opus_frames(30);
    const auto t0 = WatchedSound::Clock::now();
    const auto fill = [&](WatchedSound& sound) {
        // Sequence numbers rise by one and timestamps by 960, the samples per channel in 20 ms.
        // All 30 frames arrive at once and hold 600 ms of sound, so the 200 ms of ticks below
        // cannot use them up.
        for (size_t i = 0; i < frames.size(); ++i) sound.receive(77, uint16_t(i), uint32_t(i * 960), frames[i], t0);
    };
    WatchedSound sound;
    ASSERT_TRUE(sound.announce(5, 77));
    EXPECT_EQ(sound.user_of(77), 5u);
    EXPECT_FALSE(sound.user_of(78));
    fill(sound);
    ASSERT_GT(queued(sound), 0u);
    // Ticks 20 ms apart keep what is queued; the frames come out once due.
    size_t heard = 0;
    auto at = t0;
    // The last tick is at 180 ms and leaves the time at 200 ms, so adding 80 ms below makes a gap
    // of 100 ms.
    for (int i = 0; i < 10; ++i, at += std::chrono::milliseconds(20)) heard += sound.tick(true, at).has_value();
    EXPECT_GT(heard, 0u);
    EXPECT_GT(queued(sound), 0u);  // there is something to start over
    // A tick 100 ms after the last one: every source starts over.
    EXPECT_FALSE(sound.tick(true, at + std::chrono::milliseconds(80)));
    EXPECT_EQ(queued(sound), 0u);

    // While media is not ready nothing plays and nothing stays queued.
    WatchedSound waiting;
    ASSERT_TRUE(waiting.announce(5, 77));
    fill(waiting);
    EXPECT_FALSE(waiting.tick(false, t0));
    // A single tick is enough to clear the source.
    EXPECT_EQ(queued(waiting), 0u);
}

// Completed frames wait in the playout, timed by their RTP timestamps on the
// stream's clock; frames of unknown sources are not shown and ask for a keyframe.
TEST(StreamMedia, ReceivedVideoWaitsInThePlayoutAtItsPresentationTime) {
    constexpr uint64_t kUser = 7;
    auto dave = dave::Dave::with_identity(1, 2, dave::Identity::generate());
    ASSERT_TRUE(dave);
    // Passthrough lets the unencrypted test frames through.
    dave->set_passthrough(true);
    video_receive::Receivers receivers;
    ASSERT_TRUE(receivers.announce(kUser, 1111));
    video_playout::Playout playout;
    stream_sync::Sync sync;
    const std::vector<uint8_t> idr = {0, 0, 0, 1, 0x65, 0x88, 0x84, 0x21};
    const auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);

    // Both frames arrive at the same moment and differ only in their timestamps: 9,000 ticks of
    // the 90 kHz video clock are 100 ms.
    for (const uint32_t timestamp : {90'000u, 90'000u + 9'000u})  // 100 ms apart
        EXPECT_EQ(receive_stream_video(receivers, playout, sync, *dave, video_receive::Frame{idr, kUser, 1111, timestamp}, now), 0u);
    EXPECT_EQ(playout.size(), 2u);
    const auto first = playout.deadline(now);
    ASSERT_TRUE(first);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(playout.pop_timed(*first - std::chrono::milliseconds(1))))
        << "nothing shows before its time";
    // Popping at the deadline takes the first picture out, so the next deadline asked for belongs
    // to the second.
    EXPECT_TRUE(std::holds_alternative<video_playout::Ready>(playout.pop_timed(*first)));
    const auto second = playout.deadline(*first);
    ASSERT_TRUE(second);
    const double apart_ms = std::chrono::duration<double, std::milli>(*second - *first).count();
    EXPECT_NEAR(apart_ms, 100.0, 1.0)
        << "the second picture follows by its timestamp, not by its arrival";

    // 2222 was never announced. The result of 1, against 0 for the frames above, is the keyframe
    // request.
    EXPECT_EQ(receive_stream_video(receivers, playout, sync, *dave, video_receive::Frame{idr, kUser, 2222, 0}, now), 1u)
        << "an unknown source's frame is not shown";
}
