/*
 * Builds the user object for an id from a small table of people. The person's tag server decides
 * the primary_guild member, while the id itself decides the bot, system, flag and style members.
 * No state is kept, so the result depends on the id alone.
 */
#include "demo/sample_users.hpp"

#include <string>

#include <boost/json/value.hpp>

#include "demo/sample_ready.hpp"

namespace kestrava::demo {
namespace {

struct Person {
    std::string_view username;
    std::string_view global_name;
    std::string_view discriminator;
    std::uint64_t tag_guild = 0;  // 0: no server tag
};

constexpr Person FALLBACK_PERSON{"someone", "Someone", "0"};

// Rows without a fourth value keep tag_guild at 0, which primary_guild turns into null. The
// default row serves unknown ids: user(42) has the id "42" and the username "someone".
Person person(std::uint64_t id) {
    switch (id) {
    case 1000: return {"you", "You", "0001", SAMPLE_SERVER_ID};
    case 1001: return {"marlow", "Marlow", "0004", SAMPLE_SERVER_ID};
    case 1002: return {"sorrel", "Sorrel", "0003"};
    case 1003: return {"pinch", "Pinch the Unsafe Crustacean", "0005", SECOND_SERVER_ID};
    case SAMPLE_BOT_ID: return {"solvane-bot", "Solvane Bot", "0002"};
    case SYSTEM_ACCOUNT_ID: return {"discord", "Discord", "0000"};
    default: return FALLBACK_PERSON;
    }
}

// Any non-zero id other than SAMPLE_SERVER_ID gets the second server's tag, so a third tagged
// server needs a case of its own here.
boost::json::value primary_guild(std::uint64_t guild_id) {
    if (guild_id == 0) return nullptr;
    return boost::json::object{
        {"identity_guild_id", std::to_string(guild_id)},
        {"identity_enabled", true},
        {"tag", guild_id == SAMPLE_SERVER_ID ? SAMPLE_SERVER_TAG : SECOND_SERVER_TAG},
        {"badge", nullptr},
    };
}

boost::json::value display_name_styles(std::uint64_t id) {
    if (id != DEMO_ACCOUNT_ID) return nullptr;
    return boost::json::object{
        {"font_id", 11u},
        {"effect_id", 2u},
        {"colors", boost::json::array{0x5865F2u, 0xEB459Eu}},
    };
}

}  // namespace

boost::json::object user(std::uint64_t id) {
    const Person who = person(id);
    return boost::json::object{
        {"id", std::to_string(id)},
        {"username", who.username},
        {"global_name", who.global_name},
        {"avatar", nullptr},
        {"bot", id == SAMPLE_BOT_ID},
        {"discriminator", who.discriminator},
        {"primary_guild", primary_guild(who.tag_guild)},
        {"system", id == SYSTEM_ACCOUNT_ID},
        {"display_name_styles", display_name_styles(id)},
        {"public_flags", id == SAMPLE_BOT_ID ? 65536u : 0u},
    };
}

}  // namespace kestrava::demo
