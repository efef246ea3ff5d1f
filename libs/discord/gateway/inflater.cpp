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
constexpr std::size_t kMinReserve = 16384;
// Each call inflates this much at most, so the text is checked while it is
// still in the cache.
constexpr std::size_t kStep = 65536;
// zlib counts in 32-bit units; larger inputs are fed in pieces.
constexpr std::size_t kMaxZlibChunk = std::numeric_limits<uInt>::max();

std::unexpected<std::string> fail(std::string_view text) { return std::unexpected(std::string(text)); }

// The length of the part of `text` that ends on a whole UTF-8 sequence: a
// last sequence cut off by the end of a step waits for the next step.
std::size_t whole_sequences(std::string_view text) {
    const std::size_t n = text.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, n); ++back) {
        const auto c = static_cast<unsigned char>(text[n - back]);
        if ((c & 0xC0) == 0x80) continue;
        const std::size_t length = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        return length > back ? n - back : n;
    }
    return n;
}

// Room for `grow` more bytes past `used`, doubling the capacity as needed;
// the new bytes are left for zlib to write.
void make_room(std::string& out, std::size_t used, std::size_t grow) {
    const std::size_t want = used + grow;
    if (want > out.capacity()) out.reserve(std::max(want, 2 * out.capacity()));
    out.resize_and_overwrite(want, [](char*, std::size_t size) { return size; });
}

}  // namespace

std::expected<std::string, std::string> inflate(Inflater& inflater, std::span<const unsigned char> bytes) {
    auto& stream = *inflater.stream_;
    if (!stream.ready) return fail(kCouldNotDecompress);
    const std::size_t cap = inflater.max_output_;
    z_stream& z = stream.z;

    std::string out;
    out.reserve(std::min(std::max(kReserveFactor * bytes.size(), kMinReserve), cap));
    std::size_t written = 0;
    std::size_t checked = 0;  // bytes known to be valid UTF-8
    std::size_t input_left = bytes.size();
    const unsigned char* next_in = bytes.data();

    for (;;) {
        if (written >= cap) return fail(kMessageTooLarge);
        const std::size_t grow = std::min(kStep, cap - written);
        make_room(out, written, grow);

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
        written += produced;

        if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR || status == Z_STREAM_ERROR)
            return fail(kCouldNotDecompress);
        const std::string_view fresh(out.data() + checked, written - checked);
        const std::size_t whole = whole_sequences(fresh);
        if (!util::utf8_valid(fresh.substr(0, whole))) return fail(kCouldNotDecompress);
        checked += whole;

        if (status == Z_STREAM_END) break;
        const bool filled_step = produced == grow;
        if (filled_step || input_left > 0) {
            if (consumed == 0 && produced == 0) return fail(kCouldNotDecompress);
            continue;
        }
        break;
    }
    out.resize(written);
    if (checked != written) return fail(kCouldNotDecompress);  // ends inside a sequence
    return out;
}

}  // namespace discord::gateway
