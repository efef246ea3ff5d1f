#include "util/zlib_inflate.hpp"

#include <algorithm>
#include <limits>
#include <string_view>

#include <zlib.h>

#include "util/utf8.hpp"

namespace util::zlib {
namespace {

constexpr std::size_t kReserveFactor = 8;
constexpr std::size_t kMinReserve = 16384;
// Each call inflates this much at most, so the text is checked while it is
// still in the cache.
constexpr std::size_t kStep = 65536;
// zlib counts in 32-bit units; larger inputs are fed in pieces.
constexpr std::size_t kMaxZlibChunk = std::numeric_limits<uInt>::max();

// Room for `grow` more bytes past `used`; the new bytes are left for zlib to
// write. A buffer that must grow takes at least twice its capacity, or the
// `expected` size of the whole text when that is more: each growth copies.
void make_room(std::string& out, std::size_t used, std::size_t grow, std::size_t expected) {
    const std::size_t want = used + grow;
    if (want > out.capacity()) out.reserve(std::max({want, 2 * out.capacity(), expected}));
    out.resize_and_overwrite(want, [](char*, std::size_t size) { return size; });
}

// The whole text's size if the input still to come inflates as the input so
// far did, with an eighth more for safety; at most `cap`.
std::size_t expected_size(std::size_t written, std::size_t consumed, std::size_t input_size, std::size_t cap) {
    if (consumed == 0) return 0;
    const double ratio = static_cast<double>(written) / static_cast<double>(consumed);
    return static_cast<std::size_t>(std::min(ratio * static_cast<double>(input_size) * 1.125, static_cast<double>(cap)));
}

bool failed(int status) {
    return status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR || status == Z_STREAM_ERROR;
}

}  // namespace

std::expected<std::string, InflateError> inflate_text(z_stream_s& z, std::span<const unsigned char> input,
                                                      const InflateLimits& limits) {
    const std::size_t cap = limits.max_output;
    std::string out;
    out.reserve(std::min(std::max(kReserveFactor * input.size(), kMinReserve), cap));
    std::size_t written = 0;
    std::size_t checked = 0;  // bytes known to be valid UTF-8
    std::size_t input_left = input.size();
    const unsigned char* next_in = input.data();
    int status = Z_OK;

    for (;;) {
        if (written >= cap) return std::unexpected(InflateError::too_large);
        const std::size_t grow = std::min(kStep, cap - written);
        make_room(out, written, grow, expected_size(written, input.size() - input_left, input.size(), cap));

        const std::size_t feed = std::min(input_left, kMaxZlibChunk);
        z.next_in = const_cast<Bytef*>(next_in);
        z.avail_in = static_cast<uInt>(feed);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + written);
        z.avail_out = static_cast<uInt>(grow);
        status = ::inflate(&z, Z_SYNC_FLUSH);
        const std::size_t consumed = feed - z.avail_in;
        const std::size_t produced = grow - z.avail_out;
        next_in += consumed;
        input_left -= consumed;
        written += produced;

        if (failed(status)) return std::unexpected(InflateError::corrupt);
        if (limits.check_utf8) {
            const std::string_view fresh(out.data() + checked, written - checked);
            // A last sequence cut off by the end of a step waits for the next step.
            const std::size_t whole = util::utf8_whole_length(fresh);
            if (!util::utf8_valid(fresh.substr(0, whole))) return std::unexpected(InflateError::corrupt);
            checked += whole;
        } else {
            checked = written;
        }

        if (status == Z_STREAM_END) break;
        const bool filled_step = produced == grow;
        if (filled_step || input_left > 0) {
            if (consumed == 0 && produced == 0) return std::unexpected(InflateError::corrupt);
            continue;
        }
        break;
    }
    out.resize(written);
    if (checked != written) return std::unexpected(InflateError::corrupt);  // ends inside a sequence
    if (limits.whole_stream && (status != Z_STREAM_END || input_left > 0)) return std::unexpected(InflateError::corrupt);
    return out;
}

std::expected<std::string, InflateError> inflate_whole_text(std::span<const unsigned char> input,
                                                            std::size_t max_output) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::unexpected(InflateError::corrupt);
    auto text = inflate_text(z, input, {.max_output = max_output, .whole_stream = true});
    inflateEnd(&z);
    return text;
}

}  // namespace util::zlib
