#pragma once
// A share's size and frame rate, derived from the source and the user's choices.

#include <cstdint>
#include <expected>
#include <string>

#include "voice/video/screen_settings.hpp"

namespace voice::screen {

inline constexpr char kDimensionsUnavailable[] = "Selected source dimensions are unavailable";
inline constexpr char kSettingsUnavailable[] = "Screen sharing is unavailable for these settings";
inline constexpr char kWorkerSettingsRefused[] = "Screen sharing is unavailable for these settings or this platform";
inline constexpr uint32_t kMaxShareWidth = 3'840;
inline constexpr uint32_t kMaxShareHeight = 2'160;

struct ShareSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// The encoder's size for a W × H source at `requested_height` (0: the
// source's), aspect kept, within 3,840 × 2,160, both sides even.
std::expected<ShareSize, std::string> share_size(uint32_t width, uint32_t height, uint32_t requested_height);

// Below 23 gives 15, below 46 gives 30, else 60.
uint32_t share_frame_rate(uint32_t requested);

// The settings of a screen share, or the reason there is none.
std::expected<Settings, std::string> screen_settings(const SourceId& source, uint32_t width,
                                                     uint32_t height, uint32_t requested_height,
                                                     uint32_t requested_fps, bool share_audio);

// The source's number (display, window or camera).
uint64_t source_number(const SourceId& source);

// What the encoding worker accepts: a source number, even sides within
// 2..3,840 × 2..2,160 and 15, 30, 60, 90 or 120 frames a second.
bool worker_accepts(const Settings& settings);

}  // namespace voice::screen
