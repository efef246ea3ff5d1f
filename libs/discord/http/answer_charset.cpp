#include "discord/http/answer_charset.hpp"

#include <iconv.h>

#include <cerrno>
#include <utility>

#include "util/ascii.hpp"
#include "util/utf8.hpp"

namespace discord::http {
namespace {

bool same_label(std::string_view a, std::string_view b) { return util::lower_ascii(a) == util::lower_ascii(b); }

std::string_view without_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool is_utf8_label(std::string_view charset) {
    return same_label(charset, "utf-8") || same_label(charset, "utf8");
}

class CharsetDecoder {
public:
    explicit CharsetDecoder(const std::string& charset) : handle_(::iconv_open("UTF-8", charset.c_str())) {}
    ~CharsetDecoder() {
        if (usable()) ::iconv_close(handle_);
    }
    CharsetDecoder(const CharsetDecoder&) = delete;
    CharsetDecoder& operator=(const CharsetDecoder&) = delete;

    bool usable() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    std::string convert(std::string_view input) {
        std::string out;
        out.reserve(input.size() + input.size() / 2);
        char* in = const_cast<char*>(input.data());
        std::size_t in_left = input.size();
        char buffer[4096];
        while (in_left > 0) {
            char* at = buffer;
            std::size_t room = sizeof buffer;
            const std::size_t done = ::iconv(handle_, &in, &in_left, &at, &room);
            out.append(buffer, static_cast<std::size_t>(at - buffer));
            if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
            // A byte the charset has no character for, or a sequence cut short.
            out += "\xEF\xBF\xBD";
            ++in;
            --in_left;
            ::iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        }
        char* at = buffer;
        std::size_t room = sizeof buffer;
        ::iconv(handle_, nullptr, nullptr, &at, &room);
        out.append(buffer, static_cast<std::size_t>(at - buffer));
        return out;
    }

private:
    iconv_t handle_;
};

}  // namespace

std::optional<std::string> content_type_charset(std::string_view content_type) {
    std::size_t semicolon = content_type.find(';');
    while (semicolon != std::string_view::npos) {
        content_type.remove_prefix(semicolon + 1);
        semicolon = content_type.find(';');
        const std::string_view parameter = without_blanks(content_type.substr(0, semicolon));
        const std::size_t equals = parameter.find('=');
        if (equals == std::string_view::npos || !same_label(without_blanks(parameter.substr(0, equals)), "charset"))
            continue;
        std::string_view value = without_blanks(parameter.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

std::string text_in_charset(std::string body, const std::optional<std::string>& charset) {
    if (charset && !charset->empty() && !is_utf8_label(*charset)) {
        CharsetDecoder converter(*charset);
        if (converter.usable()) return converter.convert(body);
    }
    return util::utf8_lossy(std::move(body), util::Utf8Replacement::per_byte);
}

std::string answer_text(Incoming& answer) {
    const auto content_type = find_header(answer.headers, "content-type");
    return text_in_charset(std::move(answer.body),
                           content_type ? content_type_charset(*content_type) : std::nullopt);
}

}  // namespace discord::http
