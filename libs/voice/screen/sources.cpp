#include "voice/screen/sources.hpp"

#include <cstring>

namespace voice::screen {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at the start of `bytes`, or 0.
size_t valid_sequence(std::string_view bytes) {
    const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead == 0xE0) length = 3, low = 0xA0;
    else if (lead >= 0xE1 && lead <= 0xEC) length = 3;
    else if (lead == 0xED) length = 3, high = 0x9F;  // no surrogates
    else if (lead >= 0xEE && lead <= 0xEF) length = 3;
    else if (lead == 0xF0) length = 4, low = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
    else if (lead == 0xF4) length = 4, high = 0x8F;
    else return 0;
    if (bytes.size() < length || at(1) < low || at(1) > high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (at(i) < 0x80 || at(i) > 0xBF) return 0;
    }
    return length;
}

// Unicode white space that window titles pad with.
size_t white_space(std::string_view text) {
    static constexpr std::string_view kMultiByte[] = {
        "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
        "\xE3\x80\x80"};
    const unsigned char c = static_cast<unsigned char>(text[0]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    if (text.size() >= 3 && c == 0xE2 && static_cast<unsigned char>(text[1]) == 0x80 &&
        static_cast<unsigned char>(text[2]) >= 0x80 && static_cast<unsigned char>(text[2]) <= 0x8A) {
        return 3;  // U+2000..U+200A
    }
    for (auto space : kMultiByte) {
        if (text.starts_with(space)) return space.size();
    }
    return 0;
}

bool blank(std::string_view text) {
    while (!text.empty()) {
        const size_t space = white_space(text);
        if (space == 0) return false;
        text.remove_prefix(space);
    }
    return true;
}

}  // namespace

std::string clean_text(std::string_view bytes, size_t limit) {
    std::string out;
    out.reserve(std::min(bytes.size(), limit));
    while (!bytes.empty()) {
        const size_t length = valid_sequence(bytes);
        const std::string_view piece = length ? bytes.substr(0, length) : kReplacement;
        if (out.size() + piece.size() > limit) break;
        out.append(piece);
        bytes.remove_prefix(length ? length : 1);
    }
    return out;
}

std::vector<NativeSource> build_source_list(const std::vector<DisplayInfo>& displays,
                                            const std::vector<WindowInfo>& windows, int64_t own_pid) {
    std::vector<NativeSource> list;
    list.reserve(16);
    for (size_t i = 0; i < displays.size(); ++i) {
        if (displays[i].id == 0) continue;
        list.push_back({SourceKind::display, displays[i].id,
                        displays.size() == 1 ? "Entire screen" : "Screen " + std::to_string(i + 1)});
    }
    for (const WindowInfo& window : windows) {
        if (!window.ordinary || !window.viewable || window.id == 0 || window.width < 2 || window.height < 2) continue;
        const std::string title = clean_text(window.title, std::string::npos);
        if (blank(title)) continue;
        if (window.pid && *window.pid >= 0 && *window.pid == own_pid) continue;
        if (list.size() >= kMaxSources) break;
        const std::string application = clean_text(window.application, std::string::npos);
        const std::string name =
            application.empty() || application == title ? title : application + " \xE2\x80\x94 " + title;
        list.push_back({SourceKind::window, window.id, clean_text(name)});
    }
    return list;
}

}  // namespace voice::screen
