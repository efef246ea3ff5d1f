#include "discord/gateway/inflater.hpp"

#include <algorithm>
#include <limits>

#include <zlib.h>

#include "util/utf8.hpp"

namespace discord::gateway {

struct Inflater::Stream {
    z_stream z{};
    bool ready = false;

    Stream() { ready = inflateInit(&z) == Z_OK; }
    ~Stream() {
        if (ready) inflateEnd(&z);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
};

Inflater::Inflater(std::size_t max_output) : stream_(std::make_unique<Stream>()), max_output_(max_output) {}
Inflater::~Inflater() = default;
Inflater::Inflater(Inflater&&) noexcept = default;
Inflater& Inflater::operator=(Inflater&&) noexcept = default;

namespace {

constexpr std::size_t kReserveFactor = 8;
constexpr std::size_t kMinStep = 16384;
constexpr std::size_t kMaxStep = 1048576;
// zlib counts in 32-bit units; larger inputs are fed in pieces.
constexpr std::size_t kMaxZlibChunk = std::numeric_limits<uInt>::max();

std::unexpected<std::string> fail(std::string_view text) { return std::unexpected(std::string(text)); }

}  // namespace

std::expected<std::string, std::string> inflate(Inflater& inflater, std::span<const unsigned char> bytes) {
    auto& stream = *inflater.stream_;
    if (!stream.ready) return fail(kCouldNotDecompress);
    const std::size_t cap = inflater.max_output_;
    z_stream& z = stream.z;

    std::string out;
    out.reserve(std::min(kReserveFactor * bytes.size(), cap));
    const std::size_t step = std::clamp(2 * bytes.size(), kMinStep, kMaxStep);
    std::size_t input_left = bytes.size();
    const unsigned char* next_in = bytes.data();

    for (;;) {
        const std::size_t written = out.size();
        if (written >= cap) return fail(kMessageTooLarge);
        const std::size_t grow = std::min(step, cap - written);
        out.resize(written + grow);

        const std::size_t feed = std::min(input_left, kMaxZlibChunk);
        z.next_in = const_cast<Bytef*>(next_in);
        z.avail_in = static_cast<uInt>(feed);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + written);
        z.avail_out = static_cast<uInt>(grow);
        const int status = ::inflate(&z, Z_SYNC_FLUSH);
        const std::size_t consumed = feed - z.avail_in;
        const std::size_t produced = grow - z.avail_out;
        next_in += consumed;
        input_left -= consumed;
        out.resize(written + produced);

        if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR || status == Z_STREAM_ERROR)
            return fail(kCouldNotDecompress);
        if (status == Z_STREAM_END) break;
        const bool filled_step = produced == grow;
        if (filled_step || input_left > 0) {
            if (consumed == 0 && produced == 0) return fail(kCouldNotDecompress);
            continue;
        }
        break;
    }
    if (!util::utf8_valid(out)) return fail(kCouldNotDecompress);
    return out;
}

}  // namespace discord::gateway
