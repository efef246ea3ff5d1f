#include "discord/http/name_lookup.hpp"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/execution_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/url/parse.hpp>

#include "util/named_thread.hpp"

namespace discord::http::name_lookup {
namespace asio = boost::asio;
namespace {

// The byte a lookup's thread writes back.
constexpr char kResolves = '1';
constexpr char kUnknownHost = '0';

bool system_resolves(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int result = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (found) ::freeaddrinfo(found);
    return result == 0;
}

struct ReplacedResolver {
    std::mutex mutex;
    Resolver resolver;
};

ReplacedResolver& replaced() {
    static ReplacedResolver instance;
    return instance;
}

Resolver current_resolver() {
    auto& state = replaced();
    std::lock_guard lock(state.mutex);
    return state.resolver ? state.resolver : Resolver(&system_resolves);
}

// The variables libcurl takes a proxy from (http_proxy in lower case only).
bool proxy_configured() {
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        if (std::getenv(name)) return true;
    return false;
}

// curl answers names under .localhost itself; the system may not know them.
bool under_localhost(std::string_view host) {
    std::string name(host);
    if (name.ends_with('.')) name.pop_back();
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.ends_with(".localhost");
}

// Starts the blocking lookup on a detached thread that writes its answer to
// `writer` and closes it; the socket is closed here when no thread starts.
bool start_lookup_thread(std::string host, int writer) {
    auto thread = util::start_named_thread("http-lookup", [host = std::move(host), writer, resolver = current_resolver()] {
        const char answer = resolver(host) ? kResolves : kUnknownHost;
        // The reading end is gone when its request ended first.
        (void)::send(writer, &answer, 1, MSG_NOSIGNAL);
        ::close(writer);
    });
    if (!thread) {
        ::close(writer);
        return false;
    }
    thread->detach();
    return true;
}

using Completion = std::move_only_function<void(Outcome)>;
class PendingLookup;

// The lookups awaited on one execution context, for ending them all.
class LookupService final : public asio::execution_context::service {
public:
    static inline asio::execution_context::id id;

    explicit LookupService(asio::execution_context& context) : service(context) {}

    void shutdown() override;
    void end_all();
    bool any_waiting() {
        std::lock_guard lock(mutex_);
        return !waiting_.empty();
    }

    // False once the lookups have been ended.
    bool note(const std::shared_ptr<PendingLookup>& lookup, const asio::any_io_executor& executor) {
        std::lock_guard lock(mutex_);
        if (closing_) return false;
        waiting_[lookup.get()] = {lookup, executor};
        return true;
    }
    void forget(const PendingLookup* lookup) {
        std::lock_guard lock(mutex_);
        waiting_.erase(lookup);
    }

private:
    struct Waiting {
        std::weak_ptr<PendingLookup> lookup;
        asio::any_io_executor executor;
    };

    std::mutex mutex_;
    bool closing_ = false;
    std::unordered_map<const PendingLookup*, Waiting> waiting_;
};

// One awaited lookup, on a strand of its coroutine's executor (which several
// threads may run): the reading end of the thread's socket, the time-out, and
// the coroutine's completion.
class PendingLookup : public std::enable_shared_from_this<PendingLookup> {
public:
    PendingLookup(LookupService& service, const asio::any_io_executor& executor, int reader)
        : service_(service), answer_(executor, reader), timer_(executor) {}

    // On the strand, once the lookup's thread runs.
    void begin(Completion complete, std::chrono::milliseconds bound) {
        complete_ = std::move(complete);
        begun_ = true;
        if (ended_early_) return finish(*ended_early_);
        timer_.expires_after(bound);
        timer_.async_wait([self = shared_from_this()](boost::system::error_code error) {
            if (!error) self->finish(Outcome::timed_out);
        });
        answer_.async_read_some(asio::buffer(&byte_, 1), [self = shared_from_this()](boost::system::error_code error,
                                                                                      size_t read) {
            if (error == asio::error::operation_aborted) return;
            // A thread that ended without answering leaves the name to curl.
            self->finish(read == 1 && self->byte_ == kUnknownHost ? Outcome::unknown_host : Outcome::resolves);
        });
    }

    // On the strand; the first outcome wins, one before the start included.
    void finish(Outcome outcome) {
        if (!begun_) {
            if (!ended_early_) ended_early_ = outcome;
            return;
        }
        if (!complete_) return;
        auto complete = std::move(complete_);
        complete_ = nullptr;
        boost::system::error_code ignored;
        timer_.cancel();
        answer_.cancel(ignored);
        service_.forget(this);
        complete(outcome);
    }

    // The context is going: its coroutine is dropped without resuming.
    void abandon() {
        auto dropped = std::move(complete_);
        complete_ = nullptr;
    }

private:
    LookupService& service_;
    asio::posix::stream_descriptor answer_;
    asio::steady_timer timer_;
    bool begun_ = false;
    std::optional<Outcome> ended_early_;
    char byte_ = 0;
    Completion complete_;
};

void LookupService::shutdown() {
    std::vector<std::shared_ptr<PendingLookup>> left;
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        for (auto& [raw, waiting] : waiting_)
            if (auto lookup = waiting.lookup.lock()) left.push_back(std::move(lookup));
        waiting_.clear();
    }
    // A waiting coroutine lives in its lookup's completion: dropping the
    // completion frees it.
    for (auto& lookup : left) lookup->abandon();
}

void LookupService::end_all() {
    std::lock_guard lock(mutex_);
    closing_ = true;
    for (auto& [raw, waiting] : waiting_)
        asio::post(waiting.executor, [weak = waiting.lookup] {
            if (auto lookup = weak.lock()) lookup->finish(Outcome::cancelled);
        });
}

template <typename Token>
auto async_look_up(LookupService& service, const asio::any_io_executor& executor, std::string host,
                   std::chrono::milliseconds bound, Token&& token) {
    return asio::async_initiate<Token, void(Outcome)>(
        [&service, executor](auto handler, std::string host, std::chrono::milliseconds bound) {
            auto slot = asio::get_associated_cancellation_slot(handler);
            auto handler_executor = asio::get_associated_executor(handler, executor);
            Completion complete = [handler = std::move(handler), handler_executor](Outcome outcome) mutable {
                asio::post(handler_executor,
                           [handler = std::move(handler), outcome]() mutable { std::move(handler)(outcome); });
            };
            int sockets[2];
            if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) return complete(Outcome::resolves);
            const asio::any_io_executor strand = asio::make_strand(executor);
            auto lookup = std::make_shared<PendingLookup>(service, strand, sockets[0]);
            if (!start_lookup_thread(std::move(host), sockets[1])) return complete(Outcome::resolves);
            const bool open = service.note(lookup, strand);
            asio::post(strand, [lookup, complete = std::move(complete), bound]() mutable {
                lookup->begin(std::move(complete), bound);
            });
            if (!open) asio::post(strand, [lookup] { lookup->finish(Outcome::cancelled); });
            if (slot.is_connected()) {
                slot.assign([weak = std::weak_ptr(lookup), strand](asio::cancellation_type) {
                    asio::post(strand, [weak] {
                        if (auto lookup = weak.lock()) lookup->finish(Outcome::cancelled);
                    });
                });
            }
        },
        token, std::move(host), bound);
}

// In this file's own namespace with the service its frame holds.
asio::awaitable<Outcome> look_up_on_own_context(std::string host, std::chrono::milliseconds bound) {
    auto executor = co_await asio::this_coro::executor;
    auto& service = asio::use_service<LookupService>(asio::query(executor, asio::execution::context));
    co_return co_await async_look_up(service, executor, std::move(host), bound, asio::use_awaitable);
}

}  // namespace

std::optional<std::string> host_to_check(std::string_view url) {
    const auto parsed = boost::urls::parse_uri(url);
    if (!parsed) return std::nullopt;
    if (parsed->scheme_id() != boost::urls::scheme::http && parsed->scheme_id() != boost::urls::scheme::https)
        return std::nullopt;
    if (parsed->host_type() != boost::urls::host_type::name) return std::nullopt;
    const std::string_view host = parsed->encoded_host();
    if (host.empty() || host.find('%') != std::string_view::npos || under_localhost(host)) return std::nullopt;
    if (proxy_configured()) return std::nullopt;
    return std::string(host);
}

asio::awaitable<Outcome> look_up(std::string host, std::chrono::milliseconds bound) {
    return look_up_on_own_context(std::move(host), bound);
}

bool end_lookups(asio::execution_context& context) {
    if (!asio::has_service<LookupService>(context)) return false;
    asio::use_service<LookupService>(context).end_all();
    return true;
}

bool any_waiting(asio::execution_context& context) {
    return asio::has_service<LookupService>(context) && asio::use_service<LookupService>(context).any_waiting();
}

void replace_resolver(Resolver resolver) {
    auto& state = replaced();
    std::lock_guard lock(state.mutex);
    state.resolver = std::move(resolver);
}

}  // namespace discord::http::name_lookup
