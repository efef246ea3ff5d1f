#pragma once
// The receiving half of a zlib-stream connection: one inflater per connection,
// so the dictionary carries over from one message to the next.

#include <cstddef>
#include <expected>
#include <memory>
#include <span>
#include <string>

namespace discord::gateway {

// Budget for what the server controls: no message inflates beyond this, and
// bytes buffered while waiting for the end of a flush stay below it too.
inline constexpr std::size_t kMaxInflatedBytes = 256u * 1024 * 1024;

inline constexpr std::string_view kCouldNotDecompress = "couldn't decompress a gateway message";
inline constexpr std::string_view kMessageTooLarge = "a gateway message is larger than 256 MiB";

class Inflater {
public:
    // `max_output` caps each inflated message (tests lower it).
    explicit Inflater(std::size_t max_output = kMaxInflatedBytes);
    ~Inflater();
    Inflater(Inflater&&) noexcept;
    Inflater& operator=(Inflater&&) noexcept;

    std::size_t max_output() const { return max_output_; }

private:
    friend std::expected<std::string, std::string> inflate(Inflater&, std::span<const unsigned char>, bool);
    struct Stream;
    std::unique_ptr<Stream> stream_;
    std::size_t max_output_;
};

// Inflates one complete zlib-stream chunk (ending at a sync flush) into UTF-8
// text. The error is kCouldNotDecompress, or kMessageTooLarge past the cap.
// Without `check_utf8` the text is not checked to be UTF-8: its reader must.
std::expected<std::string, std::string> inflate(Inflater& inflater, std::span<const unsigned char> bytes,
                                                bool check_utf8 = true);

}  // namespace discord::gateway
