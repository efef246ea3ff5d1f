// The warning for a record the store could not read, and the dispatch it came in.

#include "store/json_read.hpp"
#include "util/log.hpp"

namespace kestrava::store {
namespace {

thread_local std::string_view current_dispatch;

}  // namespace

DispatchScope::DispatchScope(std::string_view name) : previous_(current_dispatch) { current_dispatch = name; }

DispatchScope::~DispatchScope() { current_dispatch = previous_; }

void warn_unreadable_record(std::string_view type, std::string_view error) {
    static const auto log = util::log::logger("kestrava::store");
    const std::string_view dispatch = current_dispatch.empty() ? std::string_view("(no dispatch)") : current_dispatch;
    log->warn("store: {}: skipped a {} that couldn't be read: {}", dispatch, type, error);
}

}  // namespace kestrava::store
