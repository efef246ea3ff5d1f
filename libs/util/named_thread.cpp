#include "util/named_thread.hpp"

#include <pthread.h>
#include <unistd.h>

#include "util/utf8.hpp"

namespace util {
namespace {
thread_local std::optional<std::string> thread_name;
}

void set_current_thread_name(std::string_view name) {
    thread_name = std::string(name);
    // The kernel keeps at most 15 bytes.
    pthread_setname_np(pthread_self(), std::string(utf8_truncate(name, 15)).c_str());
}

std::optional<std::string> current_thread_name() { return thread_name; }

bool is_main_thread() { return ::gettid() == ::getpid(); }

std::expected<std::thread, std::error_code> start_named_thread(std::string name, std::function<void()> body) {
    try {
        return std::thread([name = std::move(name), body = std::move(body)] {
            set_current_thread_name(name);
            body();
        });
    } catch (const std::system_error& error) {
        return std::unexpected(error.code());
    }
}

}  // namespace util
