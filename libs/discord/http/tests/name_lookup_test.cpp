// The lookup in front of the HTTP module: which hosts it checks; in processes
// of their own, where no request has loaded the module yet: a name that does
// not resolve fails as curl fails it and leaves libcurl unmapped, a name that
// resolves loads it; a lookup that does not answer ends with its request
// without being waited for; under a proxy no lookup runs.
#include "discord/http/name_lookup.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "discord/http/curl_library.hpp"
#include "discord/http/tests/test_runtime.hpp"
#include "discord/http/transport.hpp"
#include "support/fake_service/http_server.hpp"
#include "support/mapped_files.hpp"

namespace {
namespace offline_start {

using namespace discord::http;
using namespace std::chrono_literals;

constexpr const char* kUnknownHost = "kestrava-test.invalid";  // RFC 6761: never resolves

// Every variable curl could take a proxy from (and two it ignores) unset for
// one test, and put back after.
class ProxyVariables {
public:
    ProxyVariables() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    ~ProxyVariables() {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (saved_[i]) ::setenv(kNames[i], saved_[i]->c_str(), 1);
            else ::unsetenv(kNames[i]);
        }
    }
    ProxyVariables(const ProxyVariables&) = delete;
    ProxyVariables& operator=(const ProxyVariables&) = delete;

    static constexpr const char* kNames[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                             "all_proxy",  "ALL_PROXY",  "no_proxy"};

private:
    std::vector<std::optional<std::string>> saved_;
};

TEST(NameLookup, ChecksOnlyNamesItCanAnswerForAsCurlWould) {
    ProxyVariables clean;
    const struct {
        const char* url;
        std::optional<std::string> host;
    } cases[] = {
        {"https://cdn.example.com/emoji/1f517.png", "cdn.example.com"},
        {"http://user:secret@Name.Example:8080/a?b#c", "Name.Example"},
        {"http://localhost:8080/", "localhost"},
        {"http://127.0.0.1:8080/", std::nullopt},
        {"https://[::1]:8443/", std::nullopt},
        {"http://kestrava.localhost/", std::nullopt},  // curl answers these itself
        {"http://A.LocalHost./", std::nullopt},
        {"ftp://example.com/", std::nullopt},  // curl refuses the scheme
        {"no address", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(name_lookup::host_to_check(c.url), c.host) << c.url;

    const struct {
        const char* variable;
        bool proxied;
    } variables[] = {{"http_proxy", true}, {"https_proxy", true}, {"HTTPS_PROXY", true}, {"all_proxy", true},
                     {"ALL_PROXY", true},
                     // curl reads http_proxy in lower case only; no_proxy alone names no proxy.
                     {"HTTP_PROXY", false},  {"no_proxy", false}};
    for (const auto& v : variables) {
        ::setenv(v.variable, "http://127.0.0.1:9", 1);
        EXPECT_EQ(name_lookup::host_to_check("https://cdn.example.com/"),
                  v.proxied ? std::nullopt : std::optional<std::string>("cdn.example.com"))
            << v.variable;
        ::unsetenv(v.variable);
    }
}

bool module_mapped() {
    return test_support::maps_file(curl_library::kFileName) || test_support::maps_file("libcurl");
}

Exchange get(const std::string& url, std::optional<std::chrono::milliseconds> timeout = std::nullopt) {
    ClientConfig client;
    Outgoing request;
    request.url = url;
    request.timeout = timeout;
    return discord::http::testing::run(perform(client, std::move(request)));
}

std::string describe(const Exchange& answer) {
    return answer ? "answered " + std::to_string(answer->status) : "failed: " + answer.error().text;
}

// Runs `check` in a fresh process of this binary, so no earlier case has loaded
// the HTTP module; `check` gives its first failure, "" when it has none.
void in_fresh_process(std::string (*check)()) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string failure = check();
            if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
            std::exit(failure.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

std::string unknown_name_then_localhost() {
    ProxyVariables clean;
    if (module_mapped()) return "the HTTP module was mapped before any request";
    const std::string resolve_error = std::string("Couldn't resolve host name: Could not resolve host: ") + kUnknownHost;
    const std::string unknown_url = std::string("https://") + kUnknownHost + "/emoji/1f980.png";

    const auto unknown = get(unknown_url);
    if (unknown || unknown.error().text != resolve_error || unknown.error().timed_out || unknown.error().got_head)
        return "an unknown name: " + describe(unknown);
    if (module_mapped()) return "an unknown name loaded the HTTP module";

    test_support::HttpServer server;
    server.on("GET", "/a", [](const test_support::HttpRequestSeen&) { return test_support::HttpReply::empty(204); });
    const auto by_name = get("http://localhost:" + std::to_string(server.port()) + "/a");
    if (!by_name || by_name->status != 204) return "by localhost: " + describe(by_name);
    if (!module_mapped()) return "a name that resolves did not load the HTTP module";

    // From now on curl looks names up itself, and says what the lookup said.
    const auto by_curl = get(unknown_url);
    if (by_curl || by_curl.error().text != resolve_error) return "an unknown name through curl: " + describe(by_curl);
    const auto again = get(server.base_url() + "/a");
    if (!again || again->status != 204) return "a later request: " + describe(again);
    return "";
}

TEST(OfflineStart, AnUnknownNameFailsAsCurlWouldWithoutLoadingTheModule) {
    in_fresh_process(&unknown_name_then_localhost);
}

// A resolver whose lookups block until released; shared with their threads,
// which may outlive the test's frames.
struct HeldResolver {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    int called = 0;
    int returned = 0;

    template <typename Predicate>
    bool wait_until(Predicate predicate) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 30s, [&] { return predicate(*this); });
    }
    void release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    int calls() {
        std::lock_guard lock(mutex);
        return called;
    }
    bool any_returned() {
        std::lock_guard lock(mutex);
        return returned > 0;
    }

    static std::shared_ptr<HeldResolver> install() {
        auto held = std::make_shared<HeldResolver>();
        name_lookup::replace_resolver([held](const std::string&) {
            std::unique_lock lock(held->mutex);
            ++held->called;
            held->changed.notify_all();
            held->changed.wait_for(lock, 120s, [&] { return held->released; });
            ++held->returned;
            held->changed.notify_all();
            return false;
        });
        return held;
    }
};

constexpr const char* kHeldUrl = "http://lookup-never-answers.test/x";

// Keeps `ended` in its frame while it waits, and writes down how it ended.
boost::asio::awaitable<void> note_how_it_ends(std::shared_ptr<std::optional<std::string>> ended) {
    ClientConfig client;
    Outgoing request;
    request.url = kHeldUrl;
    const auto answer = co_await perform(client, std::move(request));
    *ended = answer ? std::string("answered") : answer.error().text;
}

enum class Ending { transfers_end, request_cancelled, runtime_ends };

// Starts a request whose lookup `held` holds, waits for the lookup to begin and
// ends as `ending` says; how the request ended ("" for not at all).
std::string end_during_lookup(Ending ending, HeldResolver& held) {
    auto ended = std::make_shared<std::optional<std::string>>();
    const int calls_before = held.calls();
    boost::asio::io_context context;
    boost::asio::cancellation_signal cancel;
    boost::asio::co_spawn(context, note_how_it_ends(ended),
                          boost::asio::bind_cancellation_slot(cancel.slot(), boost::asio::detached));
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (held.calls() == calls_before && std::chrono::steady_clock::now() < deadline)
        context.run_one_for(10ms);
    if (held.calls() == calls_before) return "the lookup never began";
    if (ending == Ending::transfers_end) end_transfers(context, 30s);
    if (ending == Ending::request_cancelled) {
        cancel.emit(boost::asio::cancellation_type::terminal);
        while (!ended->has_value() && std::chrono::steady_clock::now() < deadline) context.run_one_for(10ms);
    }
    return ended->value_or("");
}

std::string lookups_that_do_not_answer() {
    ProxyVariables clean;
    auto held = HeldResolver::install();
    auto check = [&]() -> std::string {
        const auto timed_out = get(kHeldUrl, 100ms);
        if (timed_out || !timed_out.error().timed_out ||
            timed_out.error().text != "Timeout was reached: Resolving timed out after 100 milliseconds")
            return "past its time-out: " + describe(timed_out);

        const struct {
            Ending ending;
            const char* ended;
        } cases[] = {{Ending::transfers_end, "cancelled"},
                     {Ending::request_cancelled, "cancelled"},
                     {Ending::runtime_ends, ""}};
        for (const auto& c : cases) {
            auto ending = std::async(std::launch::async, [&] { return end_during_lookup(c.ending, *held); });
            // Generous: an end that waits for the lookup never comes before the release.
            if (ending.wait_for(30s) != std::future_status::ready)
                return "ending " + std::to_string(static_cast<int>(c.ending)) + " waited for the lookup";
            if (const auto ended = ending.get(); ended != c.ended)
                return "ending " + std::to_string(static_cast<int>(c.ending)) + " ended as \"" + ended + "\"";
        }
        if (held->any_returned()) return "a lookup answered before its release";
        if (module_mapped()) return "a lookup that did not answer loaded the HTTP module";
        return "";
    };
    std::string failure = check();
    held->release();
    if (!held->wait_until([](HeldResolver& h) { return h.returned == h.called; }))
        failure += " (a held lookup did not return)";
    name_lookup::replace_resolver(nullptr);
    return failure;
}

TEST(OfflineStart, ALookupThatDoesNotAnswerEndsWithItsRequest) { in_fresh_process(&lookups_that_do_not_answer); }

// A port of this machine nobody listens on: bound, then closed.
uint16_t closed_port() {
    boost::asio::io_context context;
    boost::asio::ip::tcp::acceptor acceptor(context, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

std::string under_a_proxy() {
    ProxyVariables clean;
    auto calls = std::make_shared<std::atomic<int>>(0);
    name_lookup::replace_resolver([calls](const std::string&) {
        ++*calls;
        return false;
    });
    ::setenv("https_proxy", ("http://127.0.0.1:" + std::to_string(closed_port())).c_str(), 1);
    const auto answer = get(std::string("https://") + kUnknownHost + "/x");
    name_lookup::replace_resolver(nullptr);
    if (*calls != 0) return "a lookup ran under a proxy";
    if (answer || answer.error().text.starts_with("Couldn't resolve host name"))
        return "the proxy was not asked: " + describe(answer);
    return "";
}

TEST(OfflineStart, UnderAProxyNoLookupRuns) { in_fresh_process(&under_a_proxy); }

}  // namespace offline_start
}  // namespace
