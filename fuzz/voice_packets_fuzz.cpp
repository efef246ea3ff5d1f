// Random bytes as what arrives on a call's UDP socket: an IP discovery reply,
// a sealed RTP or RTCP packet, or a clear RTCP compound packet. The first byte
// picks the path. Packets are also sealed first so that the parsers behind the
// authentication tag see the fuzzer's bytes. Beyond not crashing: an opened
// packet's payload never exceeds what was sealed, and feedback lists at most
// 128 NACKed numbers without duplicates.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "voice/transport/aead_module.hpp"
#include "voice/transport/encryption.hpp"
#include "voice/transport/udp.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void check_feedback(const std::optional<voice::crypto::RtcpFeedback>& feedback) {
    if (!feedback) return;
    require(feedback->nacked.size() <= 128);
    auto sorted = feedback->nacked;
    std::ranges::sort(sorted);
    require(std::ranges::adjacent_find(sorted) == sorted.end());
}

}  // namespace

// Without the cipher module nothing seals and the sealed paths would go untried.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const auto& cipher = voice::crypto::aead_module::seam.module();
    if (!cipher) {
        std::fprintf(stderr, "voice_packets_fuzz: %s\n", cipher.error().c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t mode = data[0] % 4;
    std::span<const uint8_t> bytes(data + 1, size - 1);
    const std::array<uint8_t, 32> key{7};
    voice::crypto::Encryption encryption(key);
    switch (mode) {
        case 0:
            (void)voice::transport::discovery(bytes, 0x01020304);
            break;
        case 1: {
            // The first 12 to 16 bytes stay clear as the RTP header, the rest is sealed.
            if (bytes.size() < 12) break;
            const size_t header = std::min<size_t>(bytes.size(), 12 + 4 * static_cast<size_t>(bytes[0] & 0x0F) + ((bytes[0] & 0x10) ? 4 : 0));
            auto sealed = encryption.seal(bytes.first(header), bytes.subspan(header));
            require(sealed.has_value());
            auto opened = encryption.open(*sealed);
            if (opened) require(opened->payload.size() <= bytes.size() - header);
            (void)encryption.open(bytes);
            break;
        }
        case 2: {
            if (bytes.size() < 8) break;
            auto sealed = encryption.seal(bytes.first(8), bytes.subspan(8));
            require(sealed.has_value());
            auto clear = encryption.open_rtcp(*sealed);
            if (clear) require(clear->size() == bytes.size());
            check_feedback(encryption.feedback(*sealed, 0x01020304));
            (void)encryption.open_rtcp(bytes);
            break;
        }
        default:
            check_feedback(voice::crypto::parse_feedback(bytes, 0x01020304));
            break;
    }
    return 0;
}
