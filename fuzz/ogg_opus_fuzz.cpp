// Soundboard clips come from other users: the Ogg page reader and the Opus
// clip decoder on random bytes. Packets never hold more than the input, and
// decoding stays within 30 s per channel plus one packet.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "voice/audio/ogg_opus.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    size_t total = 0;
    for (const auto& packet : voice::ogg_opus::read_packets(bytes)) total += packet.size();
    require(total <= size);
    if (auto sound = voice::ogg_opus::decode_ogg_opus(bytes)) {
        require(sound->channels == 1 || sound->channels == 2);
        require(sound->samples.size() <= (1'440'000u + 5760u) * sound->channels);
    }
    return 0;
}
