#pragma once
// The private note a profile pop-out asks for: keyed "note:{user id}", never
// for the own account or a bot.

#include <optional>
#include <string>

#include "discord/model/user.hpp"

namespace kestrava::account_menu {

struct NoteRequest {
    std::string key;
    std::string path;
    friend bool operator==(const NoteRequest&, const NoteRequest&) = default;
};

std::optional<NoteRequest> note_request(const discord::model::User& user, std::optional<discord::model::Id> me);

}  // namespace kestrava::account_menu
