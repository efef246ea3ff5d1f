#pragma once
// Inflating zlib data into UTF-8 text, written once: the gateway's zlib
// stream (one stream for the connection, each message ending at a sync flush)
// and whole zlib streams read from files.

#include <cstddef>
#include <expected>
#include <span>
#include <string>

struct z_stream_s;  // zlib's z_stream

namespace util::zlib {

enum class InflateError {
    corrupt,    // not zlib data, a checksum that does not match, or text that is not UTF-8
    too_large,  // the text would pass the cap
};

struct InflateLimits {
    std::size_t max_output;
    // The input is one complete zlib stream: it must end, checksum and all,
    // with the last byte of the input.
    bool whole_stream = false;
    // Off for a reader that checks the text itself (a JSON parser checks every
    // string); the text may then hold bytes that are not UTF-8.
    bool check_utf8 = true;
};

// Inflates all of `input` through `stream` (initialised by the caller, who
// keeps it for what follows), checking the text as it comes out.
std::expected<std::string, InflateError> inflate_text(z_stream_s& stream, std::span<const unsigned char> input,
                                                      const InflateLimits& limits);

// One whole zlib stream, header and Adler-32 checked.
std::expected<std::string, InflateError> inflate_whole_text(std::span<const unsigned char> input,
                                                            std::size_t max_output);

}  // namespace util::zlib
