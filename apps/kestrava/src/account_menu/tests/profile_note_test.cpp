#include <gtest/gtest.h>

#include "account_menu/profile_note.hpp"

namespace kestrava::account_menu {
namespace {

using discord::model::Id;

TEST(ProfileNote, AskedForOthersButNeverForMeOrABot) {
    discord::model::User other;
    other.id = Id(42);
    EXPECT_EQ(note_request(other, Id(7)), (NoteRequest{"note:42", "/users/@me/notes/42"}));
    EXPECT_EQ(note_request(other, std::nullopt), (NoteRequest{"note:42", "/users/@me/notes/42"}));
    EXPECT_EQ(note_request(other, Id(42)), std::nullopt);
    discord::model::User bot = other;
    bot.bot = true;
    EXPECT_EQ(note_request(bot, Id(7)), std::nullopt);
}

}  // namespace
}  // namespace kestrava::account_menu
