/*
 * Wipes and compares secrets through OpenSSL and converts between bytes and hex text, throwing
 * std::invalid_argument on malformed hex.
 */
#include "voice/dave/bytes.hpp"

#include <openssl/crypto.h>

#include <stdexcept>

namespace voice::dave {

// A plain memset just before a free may be optimised away; OPENSSL_cleanse is not.
void cleanse(void* p, std::size_t n) noexcept { OPENSSL_cleanse(p, n); }

// A length mismatch returns at once; only the contents are compared in constant time.
bool equal_secret(ByteView a, ByteView b) noexcept {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

namespace {
int nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::invalid_argument("not a hex digit");
}
}  // namespace

Bytes from_hex(std::string_view hex) {
    if (hex.size() % 2 != 0) throw std::invalid_argument("odd hex length");
    Bytes out(hex.size() / 2);
    // "4f" becomes 4 << 4 | 15 = 0x4F; an empty string gives no bytes.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::uint8_t>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
    return out;
}

std::string to_hex(ByteView v) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(v.size() * 2);
    for (auto b : v) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

}  // namespace voice::dave
