#pragma once
// Small helpers shared by the store's tests.

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <string_view>

#include "store/store.hpp"
#include "util/json_document.hpp"

namespace kestrava::testing {

// Dispatch data as the gateway hands it over: in an arena, read-only, so an
// applier that copies a part without a storage of its own fails its test.
struct ReadOnlyJson {
    util::json::JsonDocument document;
    operator const boost::json::value&() const { return *document; }
    const boost::json::value* operator->() const { return &*document; }
};
inline ReadOnlyJson js(std::string_view text) { return {std::move(util::json::parse_document(text).value())}; }

inline discord::model::User user(std::uint64_t id, std::string name = "someone") {
    discord::model::User u;
    u.id = Id(id);
    u.username = std::move(name);
    return u;
}

// A store whose signed-in user is `me`.
inline Store store_with_me(std::uint64_t me) {
    Store store;
    store.me = user(me, "me");
    return store;
}

inline discord::model::Message message(std::uint64_t id, std::uint64_t channel, std::uint64_t author = 2) {
    discord::model::Message m;
    m.id = Id(id);
    m.channel_id = Id(channel);
    m.author = user(author);
    return m;
}

}  // namespace kestrava::testing
