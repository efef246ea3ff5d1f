#include "voice/screen/sources.hpp"

#include <cstring>

#include "util/utf8.hpp"

namespace voice::screen {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string clean_text(std::string_view bytes, size_t limit) {
    std::string out;
    out.reserve(std::min(bytes.size(), limit));
    for (size_t at = 0; at < bytes.size();) {
        const util::Utf8Step step = util::utf8_step(bytes, at);
        const std::string_view piece = step.valid ? bytes.substr(at, step.length) : kReplacement;
        if (out.size() + piece.size() > limit) break;
        out.append(piece);
        at += step.valid ? step.length : 1;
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
        if (util::trim_white_space(title).empty()) continue;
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
