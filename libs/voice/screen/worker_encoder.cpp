/*
 * Chooses and runs the encoder of one camera or screen share. WorkerEncoder::encode is the way in:
 * it makes an encoder when there is none, otherwise lets follow_rate adjust the running one, and
 * then encodes. Both paths use make, which tries hardware while that is still allowed and takes
 * software after it. A keyframe is owed after each change of encoder and after a dropped frame,
 * because the receiver cannot continue from what it has.
 */
#include "voice/screen/worker_encoder.hpp"

#include <algorithm>
#include <utility>

#include "util/log.hpp"
#include "voice/screen/raw_frame.hpp"

namespace voice::screen {
namespace {

// One switch for the whole process. Relaxed order is enough, as no other data is published through
// it.
std::atomic<bool> hardware_allowed{true};

spdlog::logger& encoder_log() {
    static const auto log = util::log::logger("voice::screen");
    return *log;
}

// The screen-content encoder behind the common encoder face. It cannot change
// its rate while running: the worker makes a new one at the new rate.
class ScreenContentEncoder final : public video_encode::VideoEncoder {
public:
    explicit ScreenContentEncoder(std::unique_ptr<SoftwareEncoder> encoder) : encoder_(std::move(encoder)) {}

    std::expected<video_encode::Encoded, std::string> encode(const RawFrame& picture, bool force_keyframe) override {
        auto encoded = encoder_->encode(picture, force_keyframe);
        if (!encoded) return std::unexpected(encoded.error());
        return video_encode::Encoded{std::move(encoded->data), encoded->keyframe};
    }
    std::expected<void, std::string> set_bit_rate(uint32_t) override {
        // The text does not matter to follow_rate: any error there leads to a new encoder.
        return std::unexpected(std::string(kEncodingFailed));
    }
    const char* name() const override { return "OpenH264"; }

private:
    std::unique_ptr<SoftwareEncoder> encoder_;
};

}  // namespace

void set_hardware_encoding(bool allowed) { hardware_allowed.store(allowed, std::memory_order_relaxed); }
bool hardware_encoding() { return hardware_allowed.load(std::memory_order_relaxed); }

EncoderMakers camera_encoders() { return {video_encode::create_hardware_encoder, video_encode::create_openh264_encoder}; }

EncoderMakers screen_encoders(const Settings& settings) {
    return {video_encode::create_hardware_encoder,
            [settings](const video_encode::EncoderConfig& config)
                -> std::expected<std::unique_ptr<video_encode::VideoEncoder>, std::string> {
                auto made = SoftwareEncoder::create(settings, config.bitrate);
                if (!made) return std::unexpected(made.error());
                return std::make_unique<ScreenContentEncoder>(std::move(*made));
            }};
}

video_encode::EncoderConfig worker_encoder_config(const Settings& settings, bool camera, uint32_t bit_rate) {
    // With a frame rate of 0 the encoder still gets 1, and the keyframe interval becomes 5 instead
    // of 0.
    const uint32_t fps = std::max<uint32_t>(settings.fps, 1);
    return {.max_frame_bytes = kMaxEncodedFrameBytes,
            .width = static_cast<int32_t>(settings.width),
            .height = static_cast<int32_t>(settings.height),
            .fps = fps,
            .bitrate = bit_rate,
            .keyframe_interval = 5 * fps,
            .baseline = camera};
}

WorkerEncoder::WorkerEncoder(const Settings& settings, bool camera, EncoderMakers makers, bool try_hardware)
    : settings_(settings), camera_(camera), makers_(std::move(makers)), try_hardware_(try_hardware) {}

// Replaces the encoder. If this fails encoder_ stays empty, and the next encode starts here again.
std::expected<void, std::string> WorkerEncoder::make(uint32_t bit_rate) {
    // The old encoder is released before the new one opens, so the two never hold a device at the
    // same time.
    encoder_.reset();
    const auto config = worker_encoder_config(settings_, camera_, bit_rate);
    // The hardware maker may be an empty function, which counts as having no hardware.
    if (try_hardware_ && makers_.hardware) {
        if (auto made = makers_.hardware(config)) {
            encoder_ = std::move(*made);
            hardware_in_use_ = true;
            bit_rate_ = bit_rate;
            return {};
        } else {
            // No device that encodes: not asked again for this share.
            encoder_log().warn("Re Vizo: software encoding ({})", made.error());
            try_hardware_ = false;
        }
    }
    auto made = makers_.software(config);
    if (!made) return std::unexpected(made.error());
    encoder_ = std::move(*made);
    hardware_in_use_ = false;
    bit_rate_ = bit_rate;
    return {};
}

// Needs an existing encoder; encode calls it only when there is one.
std::expected<void, std::string> WorkerEncoder::follow_rate(uint32_t bit_rate) {
    // Compares with the rate the encoder really runs at. An ignored small change is not stored, so
    // a slow drift is still noticed once it has grown enough.
    if (bit_rate == bit_rate_ || !needs_rebuild(bit_rate_, bit_rate)) return {};
    if (encoder_->set_bit_rate(bit_rate)) {
        bit_rate_ = bit_rate;
        return {};
    }
    // The replacement begins a new stream, which a receiver can enter only at a keyframe.
    keyframe_owed_ = true;
    return make(bit_rate);
}

std::expected<EncodedPicture, std::string> WorkerEncoder::encode(const RawFrame& picture, uint32_t bit_rate,
                                                                 bool force_keyframe) {
    if (!encoder_) {
        if (auto made = make(bit_rate); !made) return std::unexpected(made.error());
        keyframe_owed_ = true;
    } else if (auto followed = follow_rate(bit_rate); !followed) {
        return std::unexpected(followed.error());
    }
    auto encoded = encoder_->encode(picture, force_keyframe || std::exchange(keyframe_owed_, false));
    // An oversize frame is no reason to give up hardware, and a software error has no further
    // fallback; both go on to the check below.
    if (!encoded && hardware_in_use_ && encoded.error() != video_encode::kOversize) {
        // The hardware encoder failed for good: the share goes on in software.
        encoder_log().warn("Re Vizo: VA-API failed, using OpenH264 ({})", encoded.error());
        // Cleared before make, which would otherwise open the failed hardware again.
        try_hardware_ = false;
        if (auto made = make(bit_rate); !made) return std::unexpected(made.error());
        // The same picture is encoded again, so the switch loses no frame. It is forced to a
        // keyframe because this encoder has sent nothing yet.
        encoded = encoder_->encode(picture, true);
    }
    if (!encoded) {
        if (encoded.error() != video_encode::kOversize) return std::unexpected(encoded.error());
        // Later pictures would refer to the dropped one, which the receiver never gets; a keyframe
        // breaks that dependence.
        keyframe_owed_ = true;
        return EncodedPicture{};
    }
    return EncodedPicture{std::move(encoded->access_unit), encoded->keyframe};
}

}  // namespace voice::screen
