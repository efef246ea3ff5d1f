/*
 * Builds the note's key and path from one id text; while the own id is unknown, only bots are
 * refused.
 */
#include "account_menu/profile_note.hpp"

namespace kestrava::account_menu {

std::optional<NoteRequest> note_request(const discord::model::User& user, std::optional<discord::model::Id> me) {
    if (user.bot || me == user.id) return std::nullopt;
    const std::string id = user.id.to_string();
    return NoteRequest{.key = "note:" + id, .path = "/users/@me/notes/" + id};
}

}  // namespace kestrava::account_menu
