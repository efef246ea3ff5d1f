/*
 * Creates an Opus encoder and configures it step by step, handing it out only when libopus accepts
 * every setting. A unique_ptr owns the encoder from its creation, so an early return on a refused
 * setting destroys it through EncoderFree.
 */
#include "voice/transport/opus_encoder.hpp"

#include <opus/opus.h>

namespace voice::transport {

void EncoderFree::operator()(OpusEncoder* encoder) const { opus_encoder_destroy(encoder); }

// libopus reports errors as negative codes, so zero and above count as accepted.
bool set_bitrate(OpusEncoder* encoder, int bits_per_second) {
    return opus_encoder_ctl(encoder, OPUS_SET_BITRATE(bits_per_second)) >= 0;
}

std::expected<Encoder, std::string_view> opus_encoder() {
    int error = 0;
    Encoder encoder(opus_encoder_create(48000, kEncoderChannels, OPUS_APPLICATION_AUDIO, &error));
    if (!encoder || error != OPUS_OK) return std::unexpected("Opus encoder initialization failed");
    OpusEncoder* e = encoder.get();
    if (!set_bitrate(e, 64000)) return std::unexpected("Opus bitrate configuration failed");
    if (opus_encoder_ctl(e, OPUS_SET_LSB_DEPTH(24)) < 0) return std::unexpected("Opus LSB depth configuration failed");
    if (opus_encoder_ctl(e, OPUS_SET_COMPLEXITY(10)) < 0) return std::unexpected("Opus complexity configuration failed");
    if (opus_encoder_ctl(e, OPUS_SET_SIGNAL(OPUS_SIGNAL_MUSIC)) < 0)
        return std::unexpected("Opus signal configuration failed");
    // Keeps the encoder from choosing mono by itself when the two channels are alike or the
    // bitrate is low.
    if (opus_encoder_ctl(e, OPUS_SET_FORCE_CHANNELS(2)) < 0) return std::unexpected("Opus stereo configuration failed");
    if (opus_encoder_ctl(e, OPUS_SET_MAX_BANDWIDTH(OPUS_BANDWIDTH_FULLBAND)) < 0)
        return std::unexpected("Opus bandwidth configuration failed");
    // Without discontinuous transmission, silence is encoded like any other sound.
    if (opus_encoder_ctl(e, OPUS_SET_DTX(0)) < 0) return std::unexpected("Opus DTX configuration failed");
    return encoder;
}

}  // namespace voice::transport
