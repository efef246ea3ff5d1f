#include "discord/gateway/inflater.hpp"

#include <zlib.h>

#include "util/zlib_inflate.hpp"

namespace discord::gateway {

namespace {

// RFC 1950's two header bytes: deflate with a window zlib can hold, no preset
// dictionary, and the check bits right.
bool zlib_header_ok(unsigned char cmf, unsigned char flg) {
    return (cmf & 0x0F) == Z_DEFLATED && (cmf >> 4) <= 7 && (flg & 0x20) == 0 && (cmf * 256 + flg) % 31 == 0;
}

}  // namespace

// The connection's stream never ends, so its Adler-32 (sent at the end) is
// never checked; zlib would still sum every byte. The header is read here and
// the deflate data inflated raw, with no sum.
struct Inflater::Stream {
    z_stream z{};
    bool ready = false;
    bool header_read = false;

    Stream() { ready = inflateInit2(&z, -MAX_WBITS) == Z_OK; }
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

std::expected<std::string, std::string> inflate(Inflater& inflater, std::span<const unsigned char> bytes,
                                                bool check_utf8) {
    auto& stream = *inflater.stream_;
    if (!stream.ready) return std::unexpected(std::string(kCouldNotDecompress));
    if (!stream.header_read) {
        if (bytes.size() < 2 || !zlib_header_ok(bytes[0], bytes[1])) return std::unexpected(std::string(kCouldNotDecompress));
        bytes = bytes.subspan(2);
        stream.header_read = true;
    }
    auto text = util::zlib::inflate_text(stream.z, bytes,
                                         {.max_output = inflater.max_output_, .check_utf8 = check_utf8});
    if (text) return std::move(*text);
    return std::unexpected(std::string(text.error() == util::zlib::InflateError::too_large ? kMessageTooLarge
                                                                                          : kCouldNotDecompress));
}

}  // namespace discord::gateway
