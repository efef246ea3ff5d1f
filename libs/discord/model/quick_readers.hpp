#pragma once
// Quick readers for the records READY carries by the ten thousand: users, and
// the per-client statuses and activities of presences. They take only the
// plain shape the service sends (known keys, each of the kind the general
// reader expects) and turn anything else down, so that the caller falls back
// to the general reader. For every object they take they give what the general
// reader gives (tests/quick_readers_test.cpp holds them to it). They exist
// because READY's users and presences take about a fifth longer through the
// general reader alone.

#include <boost/json/object.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "discord/model/activity.hpp"
#include "discord/model/id.hpp"
#include "discord/model/user.hpp"

namespace discord::model {

// A user object of plain fields only: `of` says whether `object` is one and
// reads its id (0 when "id" is absent, as the model reads it); `fill` then
// reads the rest into a default user.
class PlainUser {
public:
    static std::optional<PlainUser> of(const boost::json::object& object);

    Id id() const { return id_; }
    void fill(User& out) const;

private:
    static constexpr std::size_t kMaxMembers = 16;

    explicit PlainUser(const boost::json::object& object) : object_(&object) {}

    const boost::json::object* object_;
    Id id_;
    std::array<std::uint8_t, kMaxMembers> fields_{};  // the field of each member, in order
};

// A client status object whose members are known keys holding text or null.
bool read_plain_client_status(const boost::json::object& object, ClientStatus& out);

// An activity object whose members are known keys of the kind the model reads,
// its nested records (emoji, timestamps, assets, party) null if present. Reads
// it into `out`, a default activity; a refused object leaves `out` alone.
bool read_plain_activity(const boost::json::object& object, Activity& out);

}  // namespace discord::model
