#pragma once
// Watching what reaches the demo's service, for window tests: each command
// its loop takes, as the kind of command and what a person wrote in it (a
// message's text, the conversation typed in). It takes the demo's command
// watcher for its life.

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "backend/command.hpp"
#include "demo/run.hpp"

namespace window_test {

class ServiceWatch {
public:
    struct Received {
        std::string kind;    // the command's type ("SendMessage", "Typing", …)
        std::string detail;  // what a person wrote in it, or the conversation it names
        bool message = false;  // a message sent, edited or written to someone
        bool typing = false;   // the conversation was told someone types
    };

    ServiceWatch() {
        take();
        kestrava::demo::set_command_watcher(&ServiceWatch::note);
    }
    ~ServiceWatch() { kestrava::demo::set_command_watcher(nullptr); }
    ServiceWatch(const ServiceWatch&) = delete;
    ServiceWatch& operator=(const ServiceWatch&) = delete;

    // What arrived since the last call, in order.
    static std::vector<Received> take() {
        std::lock_guard lock(seen().mutex);
        return std::exchange(seen().received, {});
    }

private:
    struct Seen {
        std::mutex mutex;
        std::vector<Received> received;
    };
    static Seen& seen() {
        static Seen instance;
        return instance;
    }
    static std::string type_name(const std::type_info& type) {
        int status = 0;
        const std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                              std::free);
        std::string name = status == 0 && readable ? readable.get() : type.name();
        if (const auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
        return name;
    }
    static void note(const kestrava::backend::Command& command) {
        using kestrava::backend::Command;
        Received received;
        std::visit(
            [&](const auto& held) {
                using Held = std::remove_cvref_t<decltype(held)>;
                received.kind = type_name(typeid(Held));
                if constexpr (std::is_same_v<Held, Command::SendMessage>) {
                    received.detail = held.message.content;
                    received.message = true;
                } else if constexpr (std::is_same_v<Held, Command::EditMessage> || std::is_same_v<Held, Command::SendToUser>) {
                    received.detail = held.content;
                    received.message = true;
                } else if constexpr (std::is_same_v<Held, Command::SendAttachments>) {
                    received.detail = "to " + held.channel_id.to_string();
                    received.message = true;
                } else if constexpr (std::is_same_v<Held, Command::Typing>) {
                    received.detail = "in " + held.channel_id.to_string();
                    received.typing = true;
                }
            },
            command.value);
        std::lock_guard lock(seen().mutex);
        seen().received.push_back(std::move(received));
    }
};

}  // namespace window_test
