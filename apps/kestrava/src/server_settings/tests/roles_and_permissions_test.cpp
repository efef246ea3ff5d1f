// The role list's records, the permission table against the service's
// documented flags, the grid's cells and the confirmations' texts.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include <boost/json.hpp>

#include "server_settings/confirmations.hpp"
#include "server_settings/overwrite_picker.hpp"
#include "server_settings/permission_grid.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/server_lists.hpp"

namespace {

namespace ss = kestrava::server_settings;
using discord::model::Id;

// Only a bad id makes a record unusable. A bad colour or position falls back to 0 and the role is
// still listed, so one odd field doesn't hide a role.
TEST(RoleListItem, IdsColoursAndPositionsAsTheServiceSendsThem) {
    struct Case {
        const char* element;
        std::optional<std::uint64_t> id;
        // The defaults are also the expected fallbacks, so a row that leaves them out expects 0.
        // In the nullopt rows they are never compared.
        std::uint32_t color = 0;
        std::int64_t position = 0;
    };
    // Ids may be numbers or strings, and a leading plus or zeros are accepted, so "+007" reads as
    // 7, but the whole string has to be a number. The string 18446744073709551616 is 2^64, one
    // past what 64 bits hold, and is refused rather than wrapped. The position
    // 18446744073709551615 doesn't fit a signed 64-bit value and becomes 0, while the colour
    // 4294967297 is 2^32 + 1 and keeps its low 32 bits, giving 1.
    const Case cases[] = {
        {R"({"id":"123","color":"255","position":3})", 123, 255, 3},
        {R"({"id":123,"color":3447003})", 123, 3447003, 0},
        {R"({"id":"+007"})", 7},
        {R"({"id":"-5"})", std::nullopt},
        {R"({"id":"12a"})", std::nullopt},
        {R"({"id":1.5})", std::nullopt},
        {R"({"id":"abc"})", std::nullopt},
        {R"({"id":"+"})", std::nullopt},
        {R"({"name":"no id"})", std::nullopt},
        {R"({"id":"18446744073709551616"})", std::nullopt},
        {R"({"id":"9","position":1.5,"color":"red"})", 9, 0, 0},
        {R"({"id":"9","position":18446744073709551615})", 9, 0, 0},
        {R"({"id":"9","position":-2,"color":4294967297})", 9, 1, -2},
        {R"(["id","9"])", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto item = ss::role_list_item(boost::json::parse(c.element));
        // Compares presence first and ends the test on a mismatch, so that below this line item
        // and c.id are either both set or both empty and can be dereferenced together.
        ASSERT_EQ(item.has_value(), c.id.has_value()) << c.element;
        if (!item) continue;
        EXPECT_EQ(item->id.get(), *c.id) << c.element;
        EXPECT_EQ(item->color, c.color) << c.element;
        EXPECT_EQ(item->position, c.position) << c.element;
    }
    EXPECT_TRUE(ss::roles_from_json(boost::json::parse(R"({"id":"1"})")).empty()) << "not a list";
}

TEST(RoleEditor, ClearingLeavesTheBitsIDoNotHold) {
    // The shared bits 0011'0100 go and 1000'0010 stays. Bit 3 is held by mine but not by the role,
    // and it has to remain 0: toggling the bits instead of masking them would switch it on and
    // grant a permission.
    const std::uint64_t role = 0b1011'0110, mine = 0b0011'1100;
    EXPECT_EQ(ss::clear_permissions(role, mine), 0b1000'0010u);
    EXPECT_EQ(ss::clear_permissions(role, 0), role) << "holding nothing, nothing changes";
}

// The permission flags of the service's documentation (name: bit).
const std::map<std::string, int>& documented_flags() {
    // Built once, on the first call, and alive until the program ends, so the returned reference
    // stays valid. Bit 47 has no entry, so the numbers can't be derived from a name's place in the
    // list.
    static const std::map<std::string, int> flags{
        {"CREATE_INSTANT_INVITE", 0}, {"KICK_MEMBERS", 1}, {"BAN_MEMBERS", 2}, {"ADMINISTRATOR", 3},
        {"MANAGE_CHANNELS", 4}, {"MANAGE_GUILD", 5}, {"ADD_REACTIONS", 6}, {"VIEW_AUDIT_LOG", 7},
        {"PRIORITY_SPEAKER", 8}, {"STREAM", 9}, {"VIEW_CHANNEL", 10}, {"SEND_MESSAGES", 11},
        {"SEND_TTS_MESSAGES", 12}, {"MANAGE_MESSAGES", 13}, {"EMBED_LINKS", 14}, {"ATTACH_FILES", 15},
        {"READ_MESSAGE_HISTORY", 16}, {"MENTION_EVERYONE", 17}, {"USE_EXTERNAL_EMOJIS", 18},
        {"VIEW_GUILD_INSIGHTS", 19}, {"CONNECT", 20}, {"SPEAK", 21}, {"MUTE_MEMBERS", 22}, {"DEAFEN_MEMBERS", 23},
        {"MOVE_MEMBERS", 24}, {"USE_VAD", 25}, {"CHANGE_NICKNAME", 26}, {"MANAGE_NICKNAMES", 27},
        {"MANAGE_ROLES", 28}, {"MANAGE_WEBHOOKS", 29}, {"MANAGE_GUILD_EXPRESSIONS", 30},
        {"USE_APPLICATION_COMMANDS", 31}, {"REQUEST_TO_SPEAK", 32}, {"MANAGE_EVENTS", 33}, {"MANAGE_THREADS", 34},
        {"CREATE_PUBLIC_THREADS", 35}, {"CREATE_PRIVATE_THREADS", 36}, {"USE_EXTERNAL_STICKERS", 37},
        {"SEND_MESSAGES_IN_THREADS", 38}, {"USE_EMBEDDED_ACTIVITIES", 39}, {"MODERATE_MEMBERS", 40},
        {"VIEW_CREATOR_MONETIZATION_ANALYTICS", 41}, {"USE_SOUNDBOARD", 42}, {"CREATE_GUILD_EXPRESSIONS", 43},
        {"CREATE_EVENTS", 44}, {"USE_EXTERNAL_SOUNDS", 45}, {"SEND_VOICE_MESSAGES", 46},
        {"SET_VOICE_CHANNEL_STATUS", 48}, {"SEND_POLLS", 49}, {"USE_EXTERNAL_APPS", 50}, {"PIN_MESSAGES", 51},
        {"BYPASS_SLOWMODE", 52}};
    return flags;
}

// Goes from a row's shown name to the flag's name, then to the bit number, and compares that with
// the row's own bit. "Create Polls" leads to SEND_POLLS, then 49, so the row must hold 1 << 49. A
// new row needs an entry in flag_of and new totals at the end.
TEST(PermissionTable, EveryRowIsTheDocumentedFlagItNames) {
    // The window's names of the documented flags ("Manage Permissions" is MANAGE_ROLES,
    // "Use Voice Activity" USE_VAD, "Timeout Members" MODERATE_MEMBERS, as the documentation notes).
    const std::map<std::string_view, std::string> flag_of{
        {"View Channels", "VIEW_CHANNEL"}, {"Manage Channels", "MANAGE_CHANNELS"}, {"Manage Roles", "MANAGE_ROLES"},
        {"Create Expressions", "CREATE_GUILD_EXPRESSIONS"}, {"Manage Expressions", "MANAGE_GUILD_EXPRESSIONS"},
        {"View Audit Log", "VIEW_AUDIT_LOG"}, {"View Server Insights", "VIEW_GUILD_INSIGHTS"},
        {"Manage Webhooks", "MANAGE_WEBHOOKS"}, {"Manage Server", "MANAGE_GUILD"}, {"Create Invite", "CREATE_INSTANT_INVITE"},
        {"Change Nickname", "CHANGE_NICKNAME"}, {"Manage Nicknames", "MANAGE_NICKNAMES"},
        {"Kick, Approve, and Reject Members", "KICK_MEMBERS"}, {"Ban Members", "BAN_MEMBERS"},
        {"Timeout Members", "MODERATE_MEMBERS"}, {"Send Messages and Create Posts", "SEND_MESSAGES"},
        {"Send Messages in Threads and Posts", "SEND_MESSAGES_IN_THREADS"}, {"Create Public Threads", "CREATE_PUBLIC_THREADS"},
        {"Create Private Threads", "CREATE_PRIVATE_THREADS"}, {"Embed Links", "EMBED_LINKS"}, {"Attach Files", "ATTACH_FILES"},
        {"Add Reactions", "ADD_REACTIONS"}, {"Use External Emoji", "USE_EXTERNAL_EMOJIS"},
        {"Use External Stickers", "USE_EXTERNAL_STICKERS"}, {"Mention @everyone, @here, and All Roles", "MENTION_EVERYONE"},
        {"Manage Messages", "MANAGE_MESSAGES"}, {"Pin Messages", "PIN_MESSAGES"}, {"Manage Threads and Posts", "MANAGE_THREADS"},
        {"Read Message History", "READ_MESSAGE_HISTORY"}, {"Send Text-to-Speech Messages", "SEND_TTS_MESSAGES"},
        {"Send Voice Messages", "SEND_VOICE_MESSAGES"}, {"Create Polls", "SEND_POLLS"}, {"Connect", "CONNECT"},
        {"Speak", "SPEAK"}, {"Video", "STREAM"}, {"Use Soundboard", "USE_SOUNDBOARD"}, {"Use External Sounds", "USE_EXTERNAL_SOUNDS"},
        {"Use Voice Activity", "USE_VAD"}, {"Priority Speaker", "PRIORITY_SPEAKER"}, {"Mute Members", "MUTE_MEMBERS"},
        {"Deafen Members", "DEAFEN_MEMBERS"}, {"Move Members", "MOVE_MEMBERS"},
        {"Set Voice Channel Status", "SET_VOICE_CHANNEL_STATUS"}, {"Use Application Commands", "USE_APPLICATION_COMMANDS"},
        {"Use Activities", "USE_EMBEDDED_ACTIVITIES"}, {"Use External Apps", "USE_EXTERNAL_APPS"},
        {"Request to Speak", "REQUEST_TO_SPEAK"}, {"Create Events", "CREATE_EVENTS"}, {"Manage Events", "MANAGE_EVENTS"},
        {"Administrator", "ADMINISTRATOR"}};
    // A set drops duplicates, so fewer bits than rows would mean that two rows share a permission.
    std::set<std::uint64_t> bits;
    std::size_t rows = 0;
    for (const auto& section : ss::role_permission_groups())
        for (const auto& row : section.rows) {
            ++rows;
            const auto named = flag_of.find(row.name);
            // Must stop the test here, because named->second below can't be read from the end
            // iterator.
            ASSERT_NE(named, flag_of.end()) << row.name;
            // The shifted 1 has to be 64 bits wide, since the flags go up to bit 52 and a plain
            // int would overflow. The at() call throws if flag_of names a flag that isn't in the
            // documented list.
            EXPECT_EQ(row.bit, std::uint64_t{1} << documented_flags().at(named->second)) << row.name;
            EXPECT_FALSE(row.description.empty()) << row.name;
            bits.insert(row.bit);
        }
    // flag_of has 50 entries with 50 different flags, so 50 rows with 50 distinct bits also prove
    // that no entry is left without a row. Two documented flags,
    // VIEW_CREATOR_MONETIZATION_ANALYTICS and BYPASS_SLOWMODE, are not in flag_of, and a row for
    // either would fail the lookup above.
    EXPECT_EQ(rows, 50u);
    EXPECT_EQ(bits.size(), 50u) << "no permission twice";
    EXPECT_EQ(ss::role_permission_groups().size(), 8u);
}

TEST(PermissionTable, SearchTakesNamesInAnyCase) {
    // The typed text is trimmed and lower-cased before it reaches matching_permissions, so the
    // search works with "manage".
    const std::string search = ss::lower_case(ss::trimmed("  MANAGE "));
    std::vector<std::string_view> found;
    for (const auto& section : ss::role_permission_groups())
        for (const auto* row : ss::matching_permissions(section, search)) found.push_back(row->name);
    // The comparison depends on order: sections in table order, then rows within each section.
    // Moving a row or a section changes this list even when the same rows match.
    EXPECT_EQ(found, (std::vector<std::string_view>{"Manage Channels", "Manage Roles", "Manage Expressions", "Manage Webhooks",
                                                    "Manage Server", "Manage Nicknames", "Manage Messages",
                                                    "Manage Threads and Posts", "Manage Events"}));
    // An empty search keeps every row, so the sum over the sections equals the table's full row
    // count.
    std::size_t all = 0;
    for (const auto& section : ss::role_permission_groups()) all += ss::matching_permissions(section, "").size();
    EXPECT_EQ(all, 50u);
    for (const auto& section : ss::role_permission_groups()) EXPECT_TRUE(ss::matching_permissions(section, "zzz").empty());
}

TEST(PermissionGrid, EachChannelKindShowsItsRows) {
    // The tests below address sections by index, from 0 to 7, so reordering the groups breaks
    // these numbers.
    const auto sections = ss::role_permission_groups();
    // The mask is a set of channel kinds: 1 is text, 2 is voice, and 3 is both, as used for a
    // category.
    const auto names = [&](std::size_t section, std::uint8_t mask) {
        std::vector<std::string_view> out;
        for (const auto* row : ss::permissions_for_kind(sections[section], mask)) out.push_back(row->name);
        return out;
    };
    const auto has = [](const std::vector<std::string_view>& list, std::string_view name) {
        return std::ranges::find(list, name) != list.end();
    };
    EXPECT_TRUE(has(names(2, 1), "Create Public Threads"));
    EXPECT_FALSE(has(names(2, 2), "Create Public Threads")) << "a voice channel has no text-only row";
    EXPECT_TRUE(names(3, 1).empty()) << "a text channel has no voice row";
    EXPECT_EQ(names(1, 3), (std::vector<std::string_view>{"Create Invite"})) << "membership: only Create Invite";
    EXPECT_TRUE(names(7, 3).empty()) << "Administrator is never a channel's";
    EXPECT_TRUE(names(5, 1).empty() && names(6, 1).empty()) << "stage and events: voice-type only";
    // Shows that the empty result for mask 1 comes from the channel kind and not from a section
    // without rows.
    EXPECT_FALSE(names(5, 2).empty());
    EXPECT_EQ(names(0, 3), (std::vector<std::string_view>{"View Channels", "Manage Channels", "Manage Roles", "Manage Webhooks"}))
        << "a category: every row but the server's own";
}

// A cell is 1 for allow, -1 for deny and 0 for neither. It is read from two masks, passed as
// allow, then deny, then the bit in question.
TEST(PermissionGrid, CellsAllowDenyOrLeaveABit) {
    constexpr std::uint64_t bit = 1 << 11;
    EXPECT_EQ(ss::tri_value(bit, bit, bit), 1) << "allowed and denied shows allowed";
    EXPECT_EQ(ss::tri_value(0, bit, bit), -1);
    EXPECT_EQ(ss::tri_value(0, 0, bit), 0);
    struct Case {
        int value;
        std::uint64_t allow, deny;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, bit, 0}, Case{-1, 0, bit}}) {
        // Both masks start with the bit set, so each value has to clear it from one or both sides
        // and not merely set it. For -1, allow goes from bit | 1 to 1 and deny stays bit | 2. The
        // extra bits differ, 1 in allow and 2 in deny, so mixing up the two masks would show.
        std::uint64_t allow = bit | 1, deny = bit | 2;
        ss::set_tri_value(c.value, bit, allow, deny);
        EXPECT_EQ(allow, c.allow | 1) << c.value;
        EXPECT_EQ(deny, c.deny | 2) << c.value << ": other bits stay";
    }
}

// Blanks around the typed name are ignored, but case and inner spacing count, so the doubled space
// in "Crab  Harbor" is a mismatch. An empty field doesn't match either.
TEST(Confirmations, TheServerIsDeletedOnlyUnderItsExactName) {
    struct Case {
        const char* typed;
        bool matches;
    };
    for (const Case& c : {Case{"Crab Harbor", true}, Case{"  Crab Harbor\t", true}, Case{"crab harbor", false},
                          Case{"Crab  Harbor", false}, Case{"", false}, Case{"Crab Harbo", false}})
        EXPECT_EQ(ss::delete_server_name_matches(c.typed, "Crab Harbor"), c.matches) << c.typed;
    const ss::ConfirmTarget target{.server_name = "Crab Harbor", .channel_name = "general", .category = false};
    // The same comparison has to reach the dialog: enabled follows the typed name as it stands in
    // the confirmation, spaces included.
    EXPECT_FALSE(ss::confirm_texts(ss::DeleteServerConfirm{.typed_name = "CRAB HARBOR"}, target).enabled);
    EXPECT_TRUE(ss::confirm_texts(ss::DeleteServerConfirm{.typed_name = " Crab Harbor "}, target).enabled);
}

// The target supplies the channel's name and whether it is a category, which decides the "#" in
// the message and the title. The role and ban texts take their names from the confirmation itself,
// so the channel target passed with them doesn't show.
TEST(Confirmations, TextsOfEachDeletion) {
    const ss::ConfirmTarget channel{.server_name = "Crab Harbor", .channel_name = "general", .category = false};
    const ss::ConfirmTarget category{.server_name = "Crab Harbor", .channel_name = "Text Channels", .category = true};
    EXPECT_EQ(ss::confirm_texts(ss::DeleteChannelConfirm{}, channel).message,
              "Are you sure you want to delete #general? This cannot be undone.");
    EXPECT_EQ(ss::confirm_texts(ss::DeleteChannelConfirm{}, category).message,
              "Are you sure you want to delete Text Channels? This cannot be undone.");
    EXPECT_EQ(ss::confirm_texts(ss::DeleteChannelConfirm{}, category).title, "Delete Category");
    const auto role = ss::confirm_texts(ss::DeleteRoleConfirm{.role_name = "Helpers", .role_id = Id(30)}, channel);
    EXPECT_EQ(role.title, "Delete 'Helpers'");
    EXPECT_EQ(role.confirm_label, "Okay");
    // The reason holds only a space, an ideographic space (U+3000) and a newline. It has to count
    // as blank, so a check for ASCII whitespace alone would show an empty-looking message instead
    // of the fallback.
    const auto ban = ss::confirm_texts(ss::BanDetails{.shown_name = "tidecaller", .reason = " \u3000\n", .user_id = Id(5)}, channel);
    EXPECT_EQ(ban.message, "No reason provided.");
    EXPECT_FALSE(ban.cancel) << "the ban's details have Done alone";
    EXPECT_TRUE(role.cancel);
    EXPECT_EQ(ss::confirm_texts(ss::BanDetails{.shown_name = "t", .reason = "spam", .user_id = Id(5)}, channel).message, "spam");
}

}  // namespace

namespace {

TEST(OverwritePicker, RolesAndMembersMatchInAnyCase) {
    // Only the name is set, because the role search is tested on names alone.
    const auto role = [](const char* name) {
        ss::OverwriteEntry entry;
        entry.name = name;
        return entry;
    };
    const std::vector<ss::OverwriteEntry> roles{role("Moderators"), role("MOD"), role("Admin")};
    // Copies the names out of the found pointers, so the checks compare texts and order rather
    // than addresses.
    const auto names = [](const std::vector<const ss::OverwriteEntry*>& found) {
        std::vector<std::string> out;
        for (const auto* entry : found) out.push_back(entry->name);
        return out;
    };
    // The query is passed as typed, so roles_matching has to fold its case itself. The matches
    // keep the list's order, with "Moderators" before "MOD".
    for (const char* query : {"mod", "Mod", "MOD"})
        EXPECT_EQ(names(ss::roles_matching(roles, query)), (std::vector<std::string>{"Moderators", "MOD"}))
            << query << ": the query is lower-cased as the names are";
    // An empty query filters nothing, so the picker can list all the roles before anything is
    // typed.
    EXPECT_EQ(ss::roles_matching(roles, "").size(), 3u);
    EXPECT_TRUE(ss::roles_matching(roles, "crab").empty());

    // The shown names and the account names share no word, so "crab" can match only through name
    // and "shell" only through username. Ids start at 1 because of the n + 1.
    std::vector<ss::OverwriteEntry> members;
    for (int n = 0; n < 120; ++n)
        members.push_back({.name = "Crab " + std::to_string(n), .member = true, .target = Id(static_cast<std::uint64_t>(n + 1)),
                           .username = "shell" + std::to_string(n)});
    EXPECT_EQ(ss::members_matching(members, "crab", 50).size(), 50u) << "the first 50 of 120";
    EXPECT_EQ(ss::members_matching(members, "crab", 50).front()->name, "Crab 0");
    // Eleven matches stay under the limit of 50, so the count tests the matching and not the
    // cut-off. List order puts member 11 ahead of 110 to 119.
    const auto by_account = ss::members_matching(members, "SHELL11", 50);
    // Ends the test on a wrong count, so front() below is never called on an empty result.
    ASSERT_EQ(by_account.size(), 11u) << "shell11 and shell110 to shell119, by the account name";
    EXPECT_EQ(by_account.front()->name, "Crab 11");
}

}  // namespace
