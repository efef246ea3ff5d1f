#pragma once
// The logger that every file of this module writes to.

#include <spdlog/logger.h>

#include "util/log.hpp"

namespace voice::audio {

inline spdlog::logger& audio_log() {
    static const auto logger = util::log::logger("voice::audio");
    return *logger;
}

}  // namespace voice::audio
