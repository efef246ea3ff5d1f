#include "util/login_tag.hpp"

#include <array>

#include <openssl/sha.h>

namespace util {

std::string login_tag(std::string_view token) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest.data());
    static constexpr char hex[] = "0123456789abcdef";
    std::string tag;
    for (int i = 0; i < 4; ++i) {
        tag += hex[digest[i] >> 4];
        tag += hex[digest[i] & 0xf];
    }
    return tag;
}

}  // namespace util
