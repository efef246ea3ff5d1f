#include "discord/gateway/inflater.hpp"

#include <zlib.h>

#include "util/zlib_inflate.hpp"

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

std::expected<std::string, std::string> inflate(Inflater& inflater, std::span<const unsigned char> bytes,
                                                bool check_utf8) {
    auto& stream = *inflater.stream_;
    if (!stream.ready) return std::unexpected(std::string(kCouldNotDecompress));
    auto text = util::zlib::inflate_text(stream.z, bytes,
                                         {.max_output = inflater.max_output_, .check_utf8 = check_utf8});
    if (text) return std::move(*text);
    return std::unexpected(std::string(text.error() == util::zlib::InflateError::too_large ? kMessageTooLarge
                                                                                          : kCouldNotDecompress));
}

}  // namespace discord::gateway
