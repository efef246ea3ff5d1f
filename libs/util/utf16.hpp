#pragma once
// UTF-16 read into UTF-8: big-endian bytes, as font name tables store them.

#include <string>
#include <string_view>

namespace util {

// The UTF-8 form of UTF-16BE `bytes`; a surrogate without its partner
// becomes U+FFFD and takes only its own unit. An odd last byte is dropped.
std::string utf8_from_utf16be(std::string_view bytes);

}  // namespace util
