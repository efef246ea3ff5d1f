/*
 * Compresses messages into one continuing zlib stream and cuts the result into pieces for sending.
 * Later messages may refer back to earlier ones, so the receiver must inflate the output of every
 * compress call, in order, with one inflater.
 */
#include "support/fake_service/gateway_deflater.hpp"

#include <algorithm>
#include <stdexcept>

#include <zlib.h>

namespace test_support {

struct ZlibStreamWriter::Stream {
    z_stream z{};
    Stream() {
        if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::runtime_error("deflateInit failed");
    }
    ~Stream() { deflateEnd(&z); }
};

ZlibStreamWriter::ZlibStreamWriter() : stream_(std::make_unique<Stream>()) {}
// Defined here because Stream is incomplete in the header and unique_ptr needs the full type to
// delete it.
ZlibStreamWriter::~ZlibStreamWriter() = default;

std::vector<unsigned char> ZlibStreamWriter::compress(std::string_view message) {
    z_stream& z = stream_->z;
    std::vector<unsigned char> out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(message.data()));
    z.avail_in = static_cast<uInt>(message.size());
    // Output space is added until the input is used up and deflate leaves room to spare; a
    // completely full buffer could mean part of the flush is still pending.
    do {
        const std::size_t written = out.size();
        const std::size_t room = std::max<std::size_t>(deflateBound(&z, z.avail_in) + 16, 4096);
        out.resize(written + room);
        z.next_out = out.data() + written;
        z.avail_out = static_cast<uInt>(room);
        if (deflate(&z, Z_SYNC_FLUSH) == Z_STREAM_ERROR) throw std::runtime_error("deflate failed");
        out.resize(written + room - z.avail_out);
    } while (z.avail_in > 0 || z.avail_out == 0);
    return out;
}

std::vector<std::vector<unsigned char>> split_bytes(const std::vector<unsigned char>& bytes, std::size_t parts) {
    parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(bytes.size(), 1));
    std::vector<std::vector<unsigned char>> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < parts; ++i) {
        // Multiplying before dividing spreads the remainder: 10 bytes in 3 parts end at 3, 6 and
        // 10. Empty input gives one empty piece.
        const std::size_t end = bytes.size() * (i + 1) / parts;
        pieces.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.begin() + static_cast<std::ptrdiff_t>(end));
        start = end;
    }
    return pieces;
}

}  // namespace test_support
