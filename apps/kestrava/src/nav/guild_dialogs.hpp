#pragma once
// What the server dialogs show, from the store: the active threads of a
// server in their order.

#include <cstdint>
#include <string>
#include <vector>

#include "discord/model/id.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::nav {

using discord::model::Id;

struct ActiveThread {
    std::string parent_name;
    std::string name;
    Id id;
    std::uint32_t message_count = 0;
    bool operator==(const ActiveThread&) const = default;
};

// Threads of the server that are not archived, under a parent I can see;
// by parent name, then newest first.
std::vector<ActiveThread> active_thread_rows(const Store& store, Id guild_id);

}  // namespace kestrava::nav
