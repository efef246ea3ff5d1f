#pragma once
// The logger that every file of this module writes to.

#include <spdlog/logger.h>

#include "util/log.hpp"

namespace discord::http {

inline spdlog::logger& log() {
    static const auto logger = util::log::logger("discord::http");
    return *logger;
}

}  // namespace discord::http
