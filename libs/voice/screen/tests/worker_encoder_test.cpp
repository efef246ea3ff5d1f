// The capture workers' encoder choice: hardware first when allowed, OpenH264
// after it, the target rate followed, and what each encoder failure does.

#include "voice/screen/worker_encoder.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "voice/screen/raw_frame.hpp"

namespace voice::screen {
namespace {

using video_encode::EncoderConfig;
using video_encode::VideoEncoder;

// What the fake encoders were asked, shared by all of one test.
struct Log {
    // One entry for each encoder made, so the sizes show how often WorkerEncoder built a new one.
    std::vector<EncoderConfig> made_hardware, made_software;
    std::vector<bool> keyframes;              // each encode's force flag
    std::vector<std::string> encoded_by;      // "hw" or "sw" per encode
    std::vector<uint32_t> rates_set;
    // One error is used up per hardware encode; once the queue is empty the encodes succeed again.
    std::deque<std::string> hardware_errors;  // the next hardware encodes fail with these
    bool hardware_opens = true;
    bool hardware_sets_rate = false;
    bool software_fails = false;
};

// Plays either encoder and takes its behaviour from the shared Log at each call, so a test can
// change the flags while the encoder runs. It keeps only a reference, so the Log must outlive it;
// the tests declare the Log first.
class FakeEncoder final : public VideoEncoder {
public:
    FakeEncoder(Log& log, bool hardware) : log_(log), hardware_(hardware) {}
    std::expected<video_encode::Encoded, std::string> encode(const RawFrame&, bool force_keyframe) override {
        // Recorded before a failure is chosen, so that failed attempts appear in the log too.
        log_.keyframes.push_back(force_keyframe);
        log_.encoded_by.push_back(hardware_ ? "hw" : "sw");
        if (hardware_ && !log_.hardware_errors.empty()) {
            auto error = log_.hardware_errors.front();
            log_.hardware_errors.pop_front();
            return std::unexpected(error);
        }
        if (!hardware_ && log_.software_fails) return std::unexpected(std::string("Video encoding failed"));
        // The bytes are not empty, which tells this result from a skipped frame. The keyframe flag
        // repeats the request, so a true one proves that WorkerEncoder asked for it.
        return video_encode::Encoded{{0, 0, 0, 1, 0x65}, force_keyframe};
    }
    std::expected<void, std::string> set_bit_rate(uint32_t rate) override {
        // The software fake refuses every rate change; the hardware fake takes one only while
        // hardware_sets_rate is on.
        if (!hardware_ || !log_.hardware_sets_rate) return std::unexpected(std::string("cannot"));
        log_.rates_set.push_back(rate);
        return {};
    }
    const char* name() const override { return hardware_ ? "hw" : "sw"; }

private:
    Log& log_;
    bool hardware_;
};

// Both makers hold the caller's Log by reference and are called later, whenever WorkerEncoder
// needs an encoder.
EncoderMakers fakes(Log& log) {
    return {[&log](const EncoderConfig& config) -> std::expected<std::unique_ptr<VideoEncoder>, std::string> {
                // A refused opening is not recorded, so made_hardware lists only encoders that
                // exist.
                if (!log.hardware_opens) return std::unexpected(std::string(video_encode::kHardwareUnavailable));
                log.made_hardware.push_back(config);
                return std::make_unique<FakeEncoder>(log, true);
            },
            [&log](const EncoderConfig& config) -> std::expected<std::unique_ptr<VideoEncoder>, std::string> {
                log.made_software.push_back(config);
                return std::make_unique<FakeEncoder>(log, false);
            }};
}

const Settings kCamera{SourceId{Display{1}}, 1280, 720, 30, false, false};
// A 4 by 4 picture with a stride of 16 bytes. It need not match the 1280 by 720 settings, since
// the fakes never look at it.
const RawFrame kPicture{std::vector<uint8_t>(16 * 4), 16, 4, 4};

TEST(WorkerEncoder, HardwareFirstWithTheWorkersConfigurationForCamerasAndScreens) {
    for (const bool camera : {true, false}) {
        Log log;
        WorkerEncoder encoder(kCamera, camera, fakes(log), true);
        // The caller does not force a keyframe here, so the one that comes back is WorkerEncoder's
        // own request.
        auto first = encoder.encode(kPicture, 2'000'000, false);
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->keyframe) << "a new encoder starts with a keyframe";
        EXPECT_TRUE(encoder.hardware());
        EXPECT_EQ(encoder.implementation(), kVaapiImplementation);
        ASSERT_EQ(log.made_hardware.size(), 1u);
        const auto& config = log.made_hardware.front();
        EXPECT_EQ(config.max_frame_bytes, 2'097'152u);
        EXPECT_EQ(config.width, 1280);
        EXPECT_EQ(config.height, 720);
        EXPECT_EQ(config.fps, 30u);
        EXPECT_EQ(config.bitrate, 2'000'000u);
        // 5 * 30 frames a second.
        EXPECT_EQ(config.keyframe_interval, 150u) << "one keyframe every five seconds";
        EXPECT_EQ(config.baseline, camera) << "Baseline for cameras, Main for screens";
        EXPECT_TRUE(log.made_software.empty());
        ASSERT_TRUE(encoder.encode(kPicture, 2'000'000, false));
        // The second picture goes to the same encoder at the same rate, so it needs no keyframe.
        EXPECT_EQ(log.keyframes, (std::vector<bool>{true, false}));
    }
}

TEST(WorkerEncoder, SoftwareWhenTheSwitchIsOffOrNoDeviceEncodes) {
    Log off;
    WorkerEncoder switched_off(kCamera, true, fakes(off), false);
    ASSERT_TRUE(switched_off.encode(kPicture, 1'000'000, false));
    // With the switch off the hardware maker is not even called; a call would have left an entry
    // here, since this Log lets hardware open.
    EXPECT_TRUE(off.made_hardware.empty());
    EXPECT_EQ(switched_off.implementation(), stats::kOpenH264Implementation);

    Log none;
    none.hardware_opens = false;
    WorkerEncoder no_device(kCamera, true, fakes(none), true);
    ASSERT_TRUE(no_device.encode(kPicture, 1'000'000, false));
    EXPECT_FALSE(no_device.hardware());
    no_device.reset();  // a paused share resumes: software again, without asking the device
    // The device would open now, so the empty made_hardware below proves that the earlier refusal
    // was remembered across reset().
    none.hardware_opens = true;
    ASSERT_TRUE(no_device.encode(kPicture, 1'000'000, false));
    EXPECT_TRUE(none.made_hardware.empty());
    EXPECT_EQ(none.made_software.size(), 2u);
    EXPECT_EQ(none.keyframes, (std::vector<bool>{true, true})) << "each new encoder starts with a keyframe";
}

TEST(WorkerEncoder, ARateChangeSetsTheRateOrMakesANewEncoderWithAKeyframe) {
    Log log;
    WorkerEncoder encoder(kCamera, true, fakes(log), true);
    ASSERT_TRUE(encoder.encode(kPicture, 1'000'000, false));
    ASSERT_TRUE(encoder.encode(kPicture, 1'100'000, false));  // 10 % up: kept
    EXPECT_TRUE(log.rates_set.empty());
    EXPECT_EQ(log.made_hardware.size(), 1u);

    log.hardware_sets_rate = true;
    // The comparison is still with 1'000'000, the rate the encoder runs at: the ignored step to
    // 1'100'000 was not stored. Small steps therefore add up until one is large enough.
    ASSERT_TRUE(encoder.encode(kPicture, 2'000'000, false));
    EXPECT_EQ(log.rates_set, (std::vector<uint32_t>{2'000'000}));
    EXPECT_EQ(log.made_hardware.size(), 1u) << "the running encoder took the rate";
    // The same encoder goes on with its stream, so viewers need no fresh start.
    EXPECT_FALSE(log.keyframes.back());

    log.hardware_sets_rate = false;
    // With the flag off the fake refuses the new rate, which forces the second way: a replacement
    // encoder.
    ASSERT_TRUE(encoder.encode(kPicture, 500'000, false));
    ASSERT_EQ(log.made_hardware.size(), 2u) << "it could not: a new encoder at the new rate";
    EXPECT_EQ(log.made_hardware.back().bitrate, 500'000u);
    EXPECT_TRUE(log.keyframes.back());
}

TEST(WorkerEncoder, AnOversizeFrameIsSkippedAndOtherHardwareFailuresGoOnInSoftware) {
    Log log;
    // Just one error is queued: the first encode fails and the second succeeds on the same
    // encoder.
    log.hardware_errors = {video_encode::kOversize};
    WorkerEncoder encoder(kCamera, false, fakes(log), true);
    auto skipped = encoder.encode(kPicture, 1'000'000, false);
    // An oversize frame is reported as success with empty data, so the caller has nothing to send
    // but does not stop.
    ASSERT_TRUE(skipped);
    EXPECT_TRUE(skipped->data.empty());
    auto next = encoder.encode(kPicture, 1'000'000, false);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->keyframe) << "the frame after a skipped one is a keyframe";
    EXPECT_TRUE(encoder.hardware()) << "the encoder stays usable";

    log.hardware_errors = {video_encode::kHardwareFailed};
    auto taken_over = encoder.encode(kPicture, 1'000'000, false);
    ASSERT_TRUE(taken_over) << "the share goes on";
    EXPECT_FALSE(taken_over->data.empty()) << "the same picture, encoded in software";
    EXPECT_TRUE(taken_over->keyframe);
    EXPECT_FALSE(encoder.hardware());
    // Skipped frame, keyframe after it, failed frame, and the same picture again in software: four
    // encodes for three calls.
    EXPECT_EQ(log.encoded_by, (std::vector<std::string>{"hw", "hw", "hw", "sw"}));

    log.software_fails = true;
    // Software is already in use, so there is nothing left to fall back to and the error reaches
    // the caller.
    auto failed = encoder.encode(kPicture, 1'000'000, false);
    ASSERT_FALSE(failed) << "a software failure ends the share";
    EXPECT_EQ(failed.error(), "Video encoding failed");
}

}  // namespace
}  // namespace voice::screen
