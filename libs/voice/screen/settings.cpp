#include "voice/screen/settings.hpp"

#include <algorithm>
#include <variant>

namespace voice::screen {

namespace {

uint32_t even(uint64_t side) { return uint32_t(std::max<uint64_t>(side & ~uint64_t(1), 2)); }

}  // namespace

std::expected<ShareSize, std::string> share_size(uint32_t width, uint32_t height, uint32_t requested_height) {
    if (width < 2 || height < 2) return std::unexpected(kDimensionsUnavailable);
    uint64_t h = requested_height == 0 ? height : std::clamp<uint32_t>(requested_height, 2, height);
    uint64_t w = (uint64_t(width) * h + height / 2) / height;
    if (w > kMaxShareWidth) {
        h = h * kMaxShareWidth / w;
        w = kMaxShareWidth;
    }
    if (h > kMaxShareHeight) {
        w = w * kMaxShareHeight / h;
        h = kMaxShareHeight;
    }
    return ShareSize{even(w), even(h)};
}

uint32_t share_frame_rate(uint32_t requested) { return requested < 23 ? 15 : requested < 46 ? 30 : 60; }

uint64_t source_number(const SourceId& source) {
    return std::visit([](const auto& kind) { return kind.number; }, source.kind());
}

std::expected<Settings, std::string> screen_settings(const SourceId& source, uint32_t width,
                                                     uint32_t height, uint32_t requested_height,
                                                     uint32_t requested_fps, bool share_audio) {
    const auto size = share_size(width, height, requested_height);
    if (!size) return std::unexpected(size.error());
    if (source_number(source) == 0) return std::unexpected(kSettingsUnavailable);
    return Settings{source, size->width, size->height, share_frame_rate(requested_fps), true, share_audio};
}

bool worker_accepts(const Settings& s) {
    const bool fps_ok = s.fps == 15 || s.fps == 30 || s.fps == 60 || s.fps == 90 || s.fps == 120;
    return source_number(s.source) != 0 && s.width >= 2 && s.width <= kMaxShareWidth && s.height >= 2 &&
           s.height <= kMaxShareHeight && s.width % 2 == 0 && s.height % 2 == 0 && fps_ok;
}

}  // namespace voice::screen
