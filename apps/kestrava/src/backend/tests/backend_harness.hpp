#pragma once
// Runs the backend against the fake service and collects its events.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include <boost/json/parse.hpp>

#include "backend/backend.hpp"
#include "discord/gateway/tests/session_harness.hpp"
#include "discord/http/server_base.hpp"
#include "support/fake_service/gateway_server.hpp"
#include "support/temp_dir.hpp"

namespace backend_test {

using namespace std::chrono_literals;
namespace backend = kestrava::backend;

// Counts repaint requests by delay and wakes whoever waits for events.
class CountingRepaint final : public backend::RepaintRequester {
public:
    void request_repaint(std::chrono::milliseconds delay) override {
        {
            std::lock_guard lock(mutex_);
            (delay.count() == 0 ? immediate_ : delayed_) += 1;
        }
        changed_.notify_all();
    }
    int immediate() const {
        std::lock_guard lock(mutex_);
        return immediate_;
    }
    int delayed() const {
        std::lock_guard lock(mutex_);
        return delayed_;
    }
    // Waits for the next request, at most `bound`.
    void wait_for_change(std::chrono::milliseconds bound) {
        std::unique_lock lock(mutex_);
        const int seen = immediate_ + delayed_;
        changed_.wait_for(lock, bound, [&] { return immediate_ + delayed_ != seen; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int immediate_ = 0;
    int delayed_ = 0;
};

class BackendRun {
public:
    explicit BackendRun(std::shared_ptr<backend::RpcUserRecord> rpc_user = nullptr) {
        discord::server::set(gateway.base_url());
        backend::BackendOptions options;
        options.gateway = gateway_test::fast_options();
        options.rpc_user = std::move(rpc_user);
        options.rpc_directory = rpc_folder.path().string();
        ends.emplace(backend::start(repaint, options));
    }
    ~BackendRun() { close(); }

    void send(backend::Command command) { ends->commands.send(std::move(command)); }

    // Drops the interface's command sender, which closes the queue; true when
    // the network thread ended within the bound.
    bool close(std::chrono::milliseconds bound = 10s) {
        if (!ends) return true;
        auto finished = ends->finished;
        ends.reset();
        return finished.wait_for(bound) == std::future_status::ready;
    }

    // The next event that `matches` (earlier ones are kept in `seen`); none
    // when none came within the bound.
    std::optional<backend::TaggedEvent> next(const std::function<bool(const backend::TaggedEvent&)>& matches,
                                             std::chrono::milliseconds bound = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        for (;;) {
            while (auto event = ends->events.try_receive()) {
                if (matches(*event)) return event;
                seen.push_back(std::move(*event));
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) return std::nullopt;
            repaint->wait_for_change(std::min<std::chrono::milliseconds>(
                50ms, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now)));
        }
    }

    template <class E>
    std::optional<backend::TaggedEvent> next_of(std::chrono::milliseconds bound = 10s) {
        return next([](const backend::TaggedEvent& e) { return std::holds_alternative<E>(e.event.value); }, bound);
    }

    // The next gateway event of kind G.
    template <class G>
    std::optional<backend::TaggedEvent> next_gateway(std::chrono::milliseconds bound = 10s) {
        return next(
            [](const backend::TaggedEvent& e) {
                const auto* gateway = std::get_if<backend::Event::Gateway>(&e.event.value);
                return gateway && std::holds_alternative<G>(gateway->event.value);
            },
            bound);
    }

    // Connects `token` as backend session `session` and brings the fake's
    // connection through Hello and IDENTIFY to READY.
    std::shared_ptr<test_support::GatewayConnection> connect_ready(std::uint64_t session,
                                                                   std::string token = "tok") {
        send({backend::Command::Connect{std::nullopt, std::move(token), session}});
        auto connection = gateway.next_connection();
        if (!connection) return nullptr;
        connection->send_hello(60000);
        identify = connection->receive();
        connection->send_dispatch("READY", boost::json::parse(R"({"v":9,"session_id":"s1","users":[],"guilds":[]})"), 1);
        return connection;
    }

    test_support::FakeGateway gateway;
    test_support::HttpServer& http = gateway.http();
    std::shared_ptr<CountingRepaint> repaint = std::make_shared<CountingRepaint>();
    // The Rich Presence socket's folder, kept until the backend has ended.
    test_support::TempDir rpc_folder;
    std::optional<backend::BackendEnds> ends;
    std::vector<backend::TaggedEvent> seen;
    std::optional<boost::json::value> identify;
};

}  // namespace backend_test
