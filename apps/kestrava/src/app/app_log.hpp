#pragma once
// The logger of the app's own files.

#include <spdlog/logger.h>

#include "util/log.hpp"

namespace kestrava {

inline spdlog::logger& log() {
    static const auto logger = util::log::logger("kestrava::app");
    return *logger;
}

}  // namespace kestrava
