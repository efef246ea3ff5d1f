#include "backend/task_frame.hpp"

#include <array>
#include <atomic>
#include <exception>

#include <boost/asio/co_spawn.hpp>

#include "i18n/i18n.hpp"
#include "util/log.hpp"

namespace kestrava::backend {

spdlog::logger& task_logger() {
    static auto instance = util::log::logger("kestrava::backend");
    return *instance;
}

std::string error_text(const discord::http::Error& error) { return Error::from(error).text; }

void send_failure_toast(const EventSink& sink, std::string_view english, std::string_view error) {
    sink.send({Event::Error{i18n::tr_args(english, {{"e", error}})}});
}

void answer_key(const EventSink& sink, std::string key, discord::http::Result<boost::json::value> answer) {
    sink.send({Event::RequestDone{std::move(key), outcome_of(std::move(answer))}});
}

void spawn_task(const boost::asio::any_io_executor& executor, boost::asio::awaitable<void> task,
                std::string_view name) {
    boost::asio::co_spawn(executor, std::move(task), [name = std::string(name)](std::exception_ptr failure) {
        if (!failure) return;
        static auto logger = util::log::logger("kestrava::backend");
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            logger->error("{}: task ended with an exception: {}", name, e.what());
        } catch (...) {
            logger->error("{}: task ended with an unknown exception", name);
        }
    });
}

void log_unhandled(std::uint8_t tag, std::string_view name) {
    static std::array<std::atomic<bool>, 256> logged{};
    if (logged[tag].exchange(true)) return;
    static auto logger = util::log::logger("kestrava::backend");
    util::log::debug(*logger, "backend: command {} (tag {}) is not handled yet", name, tag);
}

}  // namespace kestrava::backend
