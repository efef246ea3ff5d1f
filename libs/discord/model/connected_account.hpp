#pragma once
// An account of another service connected to a user's account.

#include <boost/json/value.hpp>

#include <optional>
#include <string>

#include "discord/model/reading.hpp"

namespace discord::model {

struct ConnectedAccount {
    std::string type;  // the other service's key ("steam", "youtube", "domain" …)
    std::string id;    // its identifier there (for "domain" the domain itself)
    std::string name;  // null reads as empty
    bool verified = false;
    std::optional<boost::json::value> metadata;

    // The account's public page, or none for kinds without one.
    std::optional<std::string> link() const;

    DISCORD_MODEL_READERS(ConnectedAccount);
    friend bool operator==(const ConnectedAccount&, const ConnectedAccount&) = default;
};

}  // namespace discord::model
