#pragma once
// Collects the log lines written while it lives, at every level.

#include <memory>
#include <sstream>
#include <string>

#include <spdlog/sinks/ostream_sink.h>

#include "util/log.hpp"

namespace gateway_test {

class LogCapture {
public:
    LogCapture() : sink_(std::make_shared<spdlog::sinks::ostream_sink_mt>(out_)) {
        util::log::Filter filter;
        filter.set_default(util::log::Level::trace);
        util::log::configure({.filter = filter, .sinks = {sink_}, .colour = false});
    }
    ~LogCapture() { util::log::configure({}); }

    std::string text() const { return out_.str(); }

private:
    std::ostringstream out_;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
};

}  // namespace gateway_test
