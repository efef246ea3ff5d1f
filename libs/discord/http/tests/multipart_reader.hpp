#pragma once
// Test helper: reads a multipart/form-data body back into its parts, using
// the boundary of the request's Content-Type.

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace discord::http::testing {

struct ReadPart {
    std::string disposition;  // the whole Content-Disposition value
    std::optional<std::string> content_type;
    std::string body;
};

// The boundary parameter of a "multipart/form-data; boundary=…" value.
inline std::optional<std::string> form_boundary(std::string_view content_type) {
    if (!content_type.starts_with("multipart/form-data")) return std::nullopt;
    const auto at = content_type.find("boundary=");
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view boundary = content_type.substr(at + 9);
    boundary = boundary.substr(0, boundary.find(';'));
    if (boundary.size() >= 2 && boundary.front() == '"') boundary = boundary.substr(1, boundary.size() - 2);
    return std::string(boundary);
}

// The parts in order; none when the body does not follow the format.
inline std::optional<std::vector<ReadPart>> read_form(std::string_view body, std::string_view boundary) {
    const std::string delimiter = "--" + std::string(boundary);
    if (!body.starts_with(delimiter)) return std::nullopt;
    std::vector<ReadPart> parts;
    size_t at = delimiter.size();
    for (;;) {
        if (body.substr(at, 2) == "--") return parts;  // the closing delimiter
        if (body.substr(at, 2) != "\r\n") return std::nullopt;
        at += 2;
        const size_t head_end = body.find("\r\n\r\n", at);
        if (head_end == std::string_view::npos) return std::nullopt;
        ReadPart part;
        for (std::string_view head = body.substr(at, head_end - at); !head.empty();) {
            const size_t line_end = head.find("\r\n");
            std::string_view line = head.substr(0, line_end);
            head = line_end == std::string_view::npos ? std::string_view() : head.substr(line_end + 2);
            const size_t colon = line.find(':');
            if (colon == std::string_view::npos) return std::nullopt;
            std::string name(line.substr(0, colon));
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::string_view value = line.substr(colon + 1);
            while (value.starts_with(' ')) value.remove_prefix(1);
            if (name == "content-disposition") part.disposition = value;
            if (name == "content-type") part.content_type = std::string(value);
        }
        const size_t data_start = head_end + 4;
        const size_t next = body.find("\r\n" + delimiter, data_start);
        if (next == std::string_view::npos) return std::nullopt;
        part.body = body.substr(data_start, next - data_start);
        parts.push_back(std::move(part));
        at = next + 2 + delimiter.size();
    }
}

}  // namespace discord::http::testing
