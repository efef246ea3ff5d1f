#pragma once
// The sending half of a zlib stream as the gateway speaks it: one stream per
// connection, each message ending in a sync flush (00 00 FF FF).

#include <memory>
#include <string_view>
#include <vector>

namespace test_support {

class ZlibStreamWriter {
public:
    ZlibStreamWriter();
    ~ZlibStreamWriter();
    ZlibStreamWriter(const ZlibStreamWriter&) = delete;
    ZlibStreamWriter& operator=(const ZlibStreamWriter&) = delete;

    // The compressed bytes of one message, up to and including its flush marker.
    std::vector<unsigned char> compress(std::string_view message);

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
};

// `bytes` cut into `parts` nearly equal pieces (at least one byte each).
std::vector<std::vector<unsigned char>> split_bytes(const std::vector<unsigned char>& bytes, std::size_t parts);

}  // namespace test_support
