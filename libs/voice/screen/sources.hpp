#pragma once
// The displays and windows a share can show, as the source picker lists them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace voice::screen {

enum class SourceKind { display, window };

struct NativeSource {
    SourceKind kind = SourceKind::display;
    uint32_t number = 0;  // monitor index from 1, or the X window id
    std::string name;     // at most 256 bytes of valid UTF-8
};

inline constexpr size_t kMaxNameBytes = 256;
inline constexpr size_t kMaxSources = 64;

// What the display server says about one monitor or top-level window.
struct DisplayInfo {
    uint32_t id = 0;  // 0: unusable
};
struct WindowInfo {
    uint32_t id = 0;
    bool viewable = false;
    bool ordinary = true;  // a normal window, not a dock, menu, panel or desktop
    int64_t width = 0, height = 0;
    std::string title;  // untrusted bytes from another program
    std::string application;
    std::optional<int64_t> pid;
};

// Untrusted bytes as valid UTF-8 (bad sequences become U+FFFD), then cut to
// at most `limit` bytes on a character boundary.
std::string clean_text(std::string_view bytes, size_t limit = kMaxNameBytes);

// Displays first ("Entire screen" when there is one, else "Screen N" by
// position), then the windows that qualify, never those of `own_pid`,
// while fewer than 64 entries are listed.
std::vector<NativeSource> build_source_list(const std::vector<DisplayInfo>& displays,
                                            const std::vector<WindowInfo>& windows, int64_t own_pid);

}  // namespace voice::screen
