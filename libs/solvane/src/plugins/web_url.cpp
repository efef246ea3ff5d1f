#include "solvane/src/plugins/web_url.hpp"

#include <boost/url/ipv6_address.hpp>

#include <array>
#include <cstdlib>
#include <vector>

#include "solvane/src/plugins/text_module.hpp"
#include "util/ascii.hpp"
#include "util/percent_decode.hpp"
#include "util/utf8.hpp"

namespace solvane::plugins::web_url {
namespace {

// The Standard's percent-encode sets, as far as these schemes use them.
enum class EncodeSet { fragment, special_query, path, userinfo };

bool in_set(unsigned char c, EncodeSet set) {
    if (c < 0x20 || c > 0x7E) return true;
    switch (set) {
        case EncodeSet::fragment:
            return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
        case EncodeSet::special_query:
            return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' || c == '\'';
        case EncodeSet::path:
            return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' || c == '?' || c == '`' || c == '{' ||
                   c == '}';
        case EncodeSet::userinfo:
            return in_set(c, EncodeSet::path) || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' ||
                   c == '[' || c == '\\' || c == ']' || c == '^' || c == '|';
    }
    return false;
}

std::string encode(std::string_view text, EncodeSet set) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (in_set(c, set)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

bool is_ascii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

bool forbidden_in_domain(unsigned char c) {
    if (c <= 0x20 || c == 0x7F) return true;
    switch (c) {
        case '#': case '%': case '/': case ':': case '<': case '>': case '?':
        case '@': case '[': case '\\': case ']': case '^': case '|':
            return true;
        default:
            return false;
    }
}

// An IPv4 number part: decimal, octal after "0", hexadecimal after "0x".
std::optional<std::uint64_t> ipv4_number(std::string_view part) {
    if (part.empty()) return std::nullopt;
    int radix = 10;
    if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        part.remove_prefix(2);
        radix = 16;
    } else if (part.size() >= 2 && part[0] == '0') {
        part.remove_prefix(1);
        radix = 8;
    }
    if (part.empty()) return 0;
    std::uint64_t value = 0;
    for (const char c : part) {
        const int digit = util::hex_digit_value(c);
        if (digit < 0 || digit >= radix) return std::nullopt;
        value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFFull) value = 0x100000000ull;  // too big either way; keeps it from overflowing
    }
    return value;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

bool ends_in_a_number(std::string_view domain) {
    auto parts = split(domain, '.');
    if (parts.back().empty()) {
        if (parts.size() == 1) return false;
        parts.pop_back();
    }
    const std::string_view last = parts.back();
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
    return ipv4_number(last).has_value();
}

// A domain that ends in a number is an IPv4 address, or refused.
std::optional<std::string> ipv4(std::string_view domain) {
    auto parts = split(domain, '.');
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    if (parts.size() > 4) return std::nullopt;
    std::vector<std::uint64_t> numbers;
    for (const auto part : parts) {
        const auto number = ipv4_number(part);
        if (!number) return std::nullopt;
        numbers.push_back(*number);
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255) return std::nullopt;
    }
    if (numbers.back() >= (1ull << (8 * (5 - numbers.size())))) return std::nullopt;
    std::uint64_t address = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
    return std::to_string(address >> 24) + '.' + std::to_string(address >> 16 & 255) + '.' +
           std::to_string(address >> 8 & 255) + '.' + std::to_string(address & 255);
}

// The first longest run of two or more zero pieces becomes "::".
std::string ipv6_text(const boost::urls::ipv6_address::bytes_type& bytes) {
    std::array<unsigned, 8> pieces{};
    for (std::size_t i = 0; i < 8; ++i) pieces[i] = static_cast<unsigned>(bytes[2 * i]) << 8 | bytes[2 * i + 1];
    std::size_t best = 8, best_length = 1;
    for (std::size_t i = 0; i < 8;) {
        std::size_t j = i;
        while (j < 8 && pieces[j] == 0) ++j;
        if (j - i > best_length) {
            best = i;
            best_length = j - i;
        }
        i = j == i ? i + 1 : j;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "[";
    for (std::size_t i = 0; i < 8; ++i) {
        if (i == best) {
            out += i == 0 ? "::" : ":";
            i += best_length - 1;
            continue;
        }
        std::string piece;
        for (unsigned v = pieces[i]; v != 0 || piece.empty(); v >>= 4) piece.insert(piece.begin(), kHex[v & 15]);
        out += piece;
        if (i != 7) out += ':';
    }
    out += ']';
    return out;
}

// The UTS #46 ToASCII of a domain (non-transitional, without the STD3 rules).
std::optional<std::string> domain_to_ascii(const std::string& domain) {
    bool needs_idna = !is_ascii(domain);
    if (!needs_idna) {
        for (const auto label : split(domain, '.')) {
            needs_idna = needs_idna || util::lower_ascii(label.substr(0, 4)) == "xn--";
        }
    }
    if (!needs_idna) return util::lower_ascii(domain);
    if (!util::utf8_valid(domain)) return std::nullopt;
    const auto* module = text_module::loaded();
    const auto ascii = module ? module->domain_to_ascii(domain) : std::nullopt;
    if (!ascii) return std::nullopt;
    return util::lower_ascii(*ascii);
}

std::optional<std::string> parse_host(std::string_view text) {
    if (text.starts_with('[')) {
        if (!text.ends_with(']')) return std::nullopt;
        const auto address = boost::urls::parse_ipv6_address(text.substr(1, text.size() - 2));
        if (!address) return std::nullopt;
        return ipv6_text(address->to_bytes());
    }
    const auto domain = domain_to_ascii(util::percent_decode(text));
    if (!domain || domain->empty()) return std::nullopt;
    for (const char c : *domain) {
        if (forbidden_in_domain(static_cast<unsigned char>(c))) return std::nullopt;
    }
    if (ends_in_a_number(*domain)) return ipv4(*domain);
    return domain;
}

bool is_single_dot(std::string_view segment) {
    return segment == "." || util::lower_ascii(segment) == "%2e";
}

bool is_double_dot(std::string_view segment) {
    const std::string lower = util::lower_ascii(segment);
    return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

std::string parse_path(std::string_view text) {
    if (!text.empty() && (text[0] == '/' || text[0] == '\\')) text.remove_prefix(1);
    std::vector<std::string> segments;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of("/\\", start);
        const bool last = end == std::string_view::npos;
        const std::string segment = encode(text.substr(start, end - start), EncodeSet::path);
        if (is_double_dot(segment)) {
            if (!segments.empty()) segments.pop_back();
            if (last) segments.emplace_back();
        } else if (is_single_dot(segment)) {
            if (last) segments.emplace_back();
        } else {
            segments.push_back(segment);
        }
        if (last) break;
        start = end + 1;
    }
    std::string path;
    for (const auto& segment : segments) path += '/' + segment;
    return path;
}

}  // namespace

std::string WebUrl::serialize() const {
    std::string out = scheme + "://";
    if (!username.empty() || !password.empty()) {
        out += username;
        if (!password.empty()) out += ':' + password;
        out += '@';
    }
    out += host;
    if (port) out += ':' + std::to_string(*port);
    out += path;
    if (query) out += '?' + *query;
    if (fragment) out += '#' + *fragment;
    return out;
}

std::optional<WebUrl> parse(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
    std::string input;
    input.reserve(text.size());
    for (const char c : text) {
        if (c != '\t' && c != '\n' && c != '\r') input += c;
    }
    std::string_view rest = input;

    WebUrl url;
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    url.scheme = util::lower_ascii(rest.substr(0, colon));
    if (url.scheme != "http" && url.scheme != "https") return std::nullopt;
    rest.remove_prefix(colon + 1);
    while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);

    const std::size_t authority_end = std::min(rest.find_first_of("/\\?#"), rest.size());
    std::string_view authority = rest.substr(0, authority_end);
    rest.remove_prefix(authority_end);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view userinfo = authority.substr(0, at);
        const std::size_t split_at = userinfo.find(':');
        url.username = encode(userinfo.substr(0, split_at), EncodeSet::userinfo);
        if (split_at != std::string_view::npos)
            url.password = encode(userinfo.substr(split_at + 1), EncodeSet::userinfo);
        authority.remove_prefix(at + 1);
    }
    // The port follows the first colon outside an IPv6 address's brackets.
    std::size_t port_colon = std::string_view::npos;
    bool in_brackets = false;
    for (std::size_t i = 0; i < authority.size() && port_colon == std::string_view::npos; ++i) {
        if (authority[i] == '[') in_brackets = true;
        if (authority[i] == ']') in_brackets = false;
        if (authority[i] == ':' && !in_brackets) port_colon = i;
    }
    const std::string_view host_text = authority.substr(0, port_colon);
    if (host_text.empty()) return std::nullopt;
    auto host = parse_host(host_text);
    if (!host) return std::nullopt;
    url.host = std::move(*host);
    if (port_colon != std::string_view::npos) {
        const std::string_view port = authority.substr(port_colon + 1);
        if (port.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
        if (!port.empty()) {
            unsigned long value = 0;
            for (const char c : port) {
                value = value * 10 + static_cast<unsigned long>(c - '0');
                if (value > 65535) return std::nullopt;
            }
            const unsigned long default_port = url.scheme == "http" ? 80 : 443;
            if (value != default_port) url.port = static_cast<std::uint16_t>(value);
        }
    }

    const std::size_t fragment_at = rest.find('#');
    if (fragment_at != std::string_view::npos) {
        url.fragment = encode(rest.substr(fragment_at + 1), EncodeSet::fragment);
        rest = rest.substr(0, fragment_at);
    }
    const std::size_t query_at = rest.find('?');
    if (query_at != std::string_view::npos) {
        url.query = encode(rest.substr(query_at + 1), EncodeSet::special_query);
        rest = rest.substr(0, query_at);
    }
    url.path = parse_path(rest);
    return url;
}

std::string form_decode(std::string_view text) {
    std::string spaced(text);
    for (char& c : spaced) {
        if (c == '+') c = ' ';
    }
    return util::utf8_lossy(util::percent_decode(spaced), util::Utf8Replacement::per_subpart);
}

}  // namespace solvane::plugins::web_url
