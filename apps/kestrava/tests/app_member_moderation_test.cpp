// Moderating a server member: who outranks whom, the member menu's rows, the
// requests the moderation dialogs send, and the runner that keys them
// "mod:{n}" and applies their answers.

#include <gtest/gtest.h>

#include <algorithm>

#include <boost/json.hpp>

#include "app/frame_steps.hpp"
#include "app/member_menu_step.hpp"
#include "app_harness.hpp"
#include "backend/error.hpp"
#include "discord/model/guild.hpp"
#include "i18n/i18n.hpp"
#include "member_menu/dialogs.hpp"
#include "member_menu/member_menu.hpp"
#include "member_menu/moderation.hpp"
#include "member_menu/widgets.hpp"
#include "store/store.hpp"

namespace {

namespace json = boost::json;
namespace mm = kestrava::member_menu;
namespace perm = kestrava::member_menu::permission;
using discord::model::Id;
using kestrava::Store;
using mm::Entry;

// Most tests build a fresh Store holding one server and call the member menu's functions directly;
// the runner tests go through the App instead, sending a request and then answering it by its key.
// Both rest on set_up_server, which keeps rank and rights apart: rank comes from role positions,
// rights from the bits given to @everyone. The ids below reappear as literals in the expected
// paths and JSON, such as "/guilds/7/members/50", so changing one means changing those strings
// too.
constexpr std::uint64_t kMe = 42, kGuild = 7, kTarget = 50, kModRole = 70, kHighRole = 71, kAdminRole = 72;

// Permissions travel as a decimal string in the model, so the bit mask is converted here, and a
// role without rights carries "0".
discord::model::Role role(std::uint64_t id, std::int32_t position, std::uint64_t permissions = 0) {
    discord::model::Role r;
    r.id = Id(id);
    r.name = "role " + std::to_string(id);
    r.position = position;
    r.permissions = std::to_string(permissions);
    return r;
}

discord::model::User user(std::uint64_t id, std::string name) {
    discord::model::User u;
    u.id = Id(id);
    u.username = std::move(name);
    return u;
}

// A server whose @everyone has `everyone_bits`, where I hold the mod role (position 5).
void set_up_server(Store& store, std::uint64_t everyone_bits, std::uint64_t owner = 1) {
    // The default owner 1 is neither me nor the target, so ownership plays no part unless a test
    // passes an owner.
    store.me = user(kMe, "me");
    discord::model::Guild guild;
    guild.id = Id(kGuild);
    guild.owner_id = Id(owner);
    // The first role reuses the server's id, which is what makes it @everyone. The administrator
    // role sits at position 2, below my 5, so a member can hold administrator and still be
    // outranked by me.
    guild.roles = {role(kGuild, 0, everyone_bits), role(kModRole, 5), role(kHighRole, 9),
                   role(kAdminRole, 2, perm::administrator)};
    store.guilds.insert_or_assign(guild.id, guild);
    // My own roles are read from here, separately from the members map that give_roles fills.
    store.my_roles[Id(kGuild)] = {Id(kModRole)};
}

// Indexing creates the member's record when there is none, so passing an empty list still leaves a
// known member without roles. Tests that skip this call leave the target without a record.
void give_roles(Store& store, std::uint64_t member, std::vector<Id> roles) {
    store.members[kestrava::GuildUser{Id(kGuild), Id(member)}].roles = std::move(roles);
}

TEST(MemberModeration, WhoOutranksWhom) {
    struct Case {
        const char* what;
        std::uint64_t owner;
        std::vector<Id> target_roles;
        std::uint64_t target = kTarget;
        bool outranked;
    };
    // The last row makes me both owner and target, the one combination where ownership alone would
    // give the wrong answer.
    const Case cases[] = {
        {"a member without roles is below my position 5", 1, {}, kTarget, true},
        {"an equal position is not outranked", 1, {Id(kModRole)}, kTarget, false},
        {"a higher role is not outranked", 1, {Id(kHighRole)}, kTarget, false},
        {"the owner never is", kTarget, {}, kTarget, false},
        {"as the owner I outrank even a higher role", kMe, {Id(kHighRole)}, kTarget, true},
        {"never myself", kMe, {}, kMe, false},
    };
    for (const Case& c : cases) {
        // Each case gets its own store, so roles and ownership from one row cannot leak into the
        // next.
        Store store;
        set_up_server(store, 0, c.owner);
        give_roles(store, c.target, c.target_roles);
        EXPECT_EQ(mm::outranks(store, Id(kGuild), Id(c.target)), c.outranked) << c.what;
    }
    // With no server to compare positions in, the answer has to be false, so an unloaded server
    // does not open up moderation rows.
    Store unknown;
    EXPECT_FALSE(mm::outranks(unknown, Id(kGuild), Id(kTarget))) << "a server not in the store";
}

// Reduces the rows to their entries and keeps their order, so comparing the result checks the
// menu's order as well as its contents.
std::vector<Entry> entry_list(const mm::MenuFacts& facts) {
    std::vector<Entry> out;
    for (const auto& row : mm::entries(facts)) out.push_back(row.entry);
    return out;
}

TEST(MemberModeration, TheMenuOffersWhatTheViewerMayDo) {
    // These bits go to @everyone, not to the mod role, which supplies nothing but position 5. The
    // set holds manage_nicknames but not change_nickname, so the nickname row on myself in the
    // moderator case comes from the former.
    const std::uint64_t moderator = perm::kick_members | perm::ban_members | perm::moderate_members |
                                    perm::manage_nicknames | perm::manage_roles;
    struct Case {
        const char* what;
        std::uint64_t everyone_bits;
        std::uint64_t owner;
        std::uint64_t target;
        std::vector<Id> target_roles;
        bool bot;
        std::vector<Entry> rows;
    };
    // Two conditions meet in these rows: the viewer's right and the rank over the target. Roles
    // needs just the right, so it stays for the owner and for an equal position, because the
    // submenu decides role by role what can be edited. Nickname, timeout, kick and ban on someone
    // else need rank as well. The administrator role takes away the timeout alone: at position 2
    // its holder can still be kicked and banned.
    const Case cases[] = {
        {"a viewer without rights",
         0, 1, kTarget, {}, false,
         {Entry::profile, Entry::mention, Entry::message, Entry::add_note, Entry::block, Entry::copy_id}},
        {"a moderator over a lower member",
         moderator, 1, kTarget, {}, false,
         {Entry::profile, Entry::mention, Entry::message, Entry::add_note, Entry::change_nickname, Entry::block,
          Entry::roles, Entry::timeout, Entry::kick, Entry::ban, Entry::copy_id}},
        {"a moderator over the owner",
         moderator, kTarget, kTarget, {}, false,
         {Entry::profile, Entry::mention, Entry::message, Entry::add_note, Entry::block, Entry::roles, Entry::copy_id}},
        {"an equal position: no nickname, timeout, kick or ban",
         moderator, 1, kTarget, {Id(kModRole)}, false,
         {Entry::profile, Entry::mention, Entry::message, Entry::add_note, Entry::block, Entry::roles, Entry::copy_id}},
        {"an administrator role gets no timeout",
         moderator, 1, kTarget, {Id(kAdminRole)}, false,
         {Entry::profile, Entry::mention, Entry::message, Entry::add_note, Entry::change_nickname, Entry::block,
          Entry::roles, Entry::kick, Entry::ban, Entry::copy_id}},
        {"a bot gets Kick but no Ban",
         moderator, 1, kTarget, {}, true,
         {Entry::profile, Entry::mention, Entry::message, Entry::add_note, Entry::change_nickname, Entry::block,
          Entry::roles, Entry::timeout, Entry::kick, Entry::copy_id}},
        {"myself as a moderator",
         moderator, 1, kMe, {}, false,
         {Entry::profile, Entry::mention, Entry::change_nickname, Entry::roles, Entry::copy_id}},
        {"myself with only the right to change my nickname",
         perm::change_nickname, 1, kMe, {}, false,
         {Entry::profile, Entry::mention, Entry::change_nickname, Entry::copy_id}},
    };
    for (const Case& c : cases) {
        Store store;
        set_up_server(store, c.everyone_bits, c.owner);
        give_roles(store, c.target, c.target_roles);
        auto target = user(c.target, "target");
        target.bot = c.bot;
        // The empty timeout list means no timeout is running, so a moderator sees Entry::timeout
        // and not Entry::remove_timeout; the clock value 1000 has nothing to be compared with.
        EXPECT_EQ(entry_list(mm::menu_facts(store, Id(kGuild), target, {}, 1000)), c.rows) << c.what;
    }
}

// In a call with the member: the volume group, its Stream Volume only while I watch their stream.
TEST(MemberModeration, TheVolumeGroupOfAMemberInMyCall) {
    Store store;
    set_up_server(store, 0);
    auto facts = mm::menu_facts(store, Id(kGuild), user(kTarget, "t"), {}, 1000);
    // The call facts are set by hand on top of the store's facts, which tests how entries() reads
    // them without setting up a call.
    facts.same_call = true;
    EXPECT_EQ(entry_list(facts), (std::vector<Entry>{Entry::profile, Entry::mention, Entry::message, Entry::add_note,
                                                     Entry::user_volume, Entry::local_mute, Entry::block, Entry::copy_id}));
    // Having a value is what adds the stream row, between the user volume and the local mute; the
    // number itself does not affect which rows appear.
    facts.stream_volume = 150.0f;
    EXPECT_EQ(entry_list(facts), (std::vector<Entry>{Entry::profile, Entry::mention, Entry::message, Entry::add_note,
                                                     Entry::user_volume, Entry::stream_volume, Entry::local_mute,
                                                     Entry::block, Entry::copy_id}));
    EXPECT_TRUE(mm::keeps_menu_open(Entry::stream_volume)) << "a drag keeps the menu";
    // The stream volume is still set here, so this shows that being in the same call gates the
    // whole group, the stream row included.
    facts.same_call = false;
    EXPECT_EQ(std::ranges::count(entry_list(facts), Entry::stream_volume), 0) << "watching, but not in the call";
}

TEST(MemberModeration, CheckRowsFollowTheDensity) {
    EXPECT_EQ(mm::check_row_height(kestrava::ui::Density::compact), 28);
    EXPECT_EQ(mm::check_row_height(kestrava::ui::Density::normal), 34);
    EXPECT_EQ(mm::check_row_height(kestrava::ui::Density::spacious), 40);
}

TEST(MemberModeration, SeparatorsStandOnlyBetweenDrawnGroups) {
    Store store;
    set_up_server(store, 0);
    const auto rows = mm::entries(mm::menu_facts(store, Id(kGuild), user(kTarget, "t"), {}, 1000));
    // A separator belongs to the row below it, so the first row has none. The groups with no rows
    // for this viewer, such as moderation, must not leave an extra separator behind: six rows in
    // three groups give exactly two.
    std::vector<bool> separators;
    for (const auto& row : rows) separators.push_back(row.separator_before);
    // Profile, Mention, Message, Add Note | Block | Copy User ID.
    EXPECT_EQ(separators, (std::vector<bool>{false, false, false, false, true, true}));
}

TEST(MemberModeration, RemoveTimeoutOnlyWhileTheEndIsAhead) {
    Store store;
    set_up_server(store, perm::moderate_members);
    // Ends are keyed by the raw server and user ids and counted in the same unit as the clock
    // passed to menu_facts. The comparison is strict: at 1999 an end of 2000 is still ahead, at
    // 2000 it has passed.
    const mm::TimeoutEnds ends{{{kGuild, kTarget}, 2000}};
    // Requires exactly one match, so a row listed twice fails as well as a missing one.
    const auto has = [](const std::vector<Entry>& rows, Entry entry) { return std::ranges::count(rows, entry) == 1; };
    const auto before = entry_list(mm::menu_facts(store, Id(kGuild), user(kTarget, "t"), ends, 1999));
    EXPECT_TRUE(has(before, Entry::remove_timeout));
    EXPECT_FALSE(has(before, Entry::timeout));
    const auto after = entry_list(mm::menu_facts(store, Id(kGuild), user(kTarget, "t"), ends, 2000));
    EXPECT_TRUE(has(after, Entry::timeout)) << "an end that has come is no timeout";
    EXPECT_FALSE(has(after, Entry::remove_timeout));
}

TEST(MemberModeration, RolesSubmenuListsRolesBelowMineAsEditable) {
    Store store;
    set_up_server(store, perm::manage_roles);
    give_roles(store, kTarget, {Id(kAdminRole)});
    const auto rows = mm::role_rows(store, Id(kGuild), Id(kTarget));
    // The server has four roles and @everyone cannot be given or taken, which leaves three, sorted
    // from the highest position down: 9, 5, 2. The size is asserted first because the lines below
    // index the rows.
    ASSERT_EQ(rows.size(), 3u) << "@everyone is left out";
    EXPECT_EQ(rows[0].id, Id(kHighRole));
    EXPECT_FALSE(rows[0].editable) << "above mine";
    EXPECT_EQ(rows[1].id, Id(kModRole));
    EXPECT_FALSE(rows[1].editable) << "my own position is not below mine";
    EXPECT_EQ(rows[2].id, Id(kAdminRole));
    EXPECT_TRUE(rows[2].editable);
    EXPECT_TRUE(rows[2].has);
}

// A dialog as it stands before the user picks anything: no choice and no text. The fields left out
// keep their defaults, which the request body below depends on.
mm::dialog::Ban ban_dialog() {
    return {.user = user(kTarget, "target"), .guild = Id(kGuild), .choice = std::nullopt, .other_reason = {}};
}

TEST(MemberModeration, ABanNeedsAReason) {
    // ban_request writes to the dialog it is given: on refusal it sets reason_missing besides
    // returning nothing. Each attempt therefore starts from a new dialog, or the flag from an
    // earlier one would hide a missing update.
    auto none = ban_dialog();
    EXPECT_FALSE(mm::ban_request(none));
    EXPECT_TRUE(none.reason_missing);

    auto blank_other = ban_dialog();
    blank_other.choice = mm::kOtherBanReason;
    // The free text is trimmed before it is judged, so spaces count as no reason at all.
    blank_other.other_reason = "   ";
    EXPECT_FALSE(mm::ban_request(blank_other));
    EXPECT_TRUE(blank_other.reason_missing);

    auto rules = ban_dialog();
    // A listed reason is chosen by index, and its text becomes the reason. That text stays out of
    // the body, which holds just the span of messages to delete, here the dialog's default of 3600
    // seconds.
    rules.choice = 2;
    const auto request = mm::ban_request(rules);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->reason, "Breaking server rules");
    EXPECT_EQ(request->path, "/guilds/7/bans/50");
    EXPECT_EQ(request->method, kestrava::backend::HttpMethod::put);
    EXPECT_EQ(json::serialize(*request->body), R"({"delete_message_seconds":3600})");

    auto other = ban_dialog();
    other.choice = mm::kOtherBanReason;
    other.other_reason = "  raiding  ";
    EXPECT_EQ(mm::ban_request(other)->reason, "raiding");
}

TEST(MemberModeration, NicknameRequests) {
    struct Case {
        std::string text;
        bool self;
        const char* path;
        const char* body;
    };
    // The text is trimmed, and an empty result is sent as null, which clears the nickname, rather
    // than as an empty string. For myself the path ends in @me whatever user the dialog holds, as
    // the third row shows with user 50.
    const Case cases[] = {
        {"  Crab  ", false, "/guilds/7/members/50", R"({"nick":"Crab"})"},
        {"", false, "/guilds/7/members/50", R"({"nick":null})"},
        {"   ", true, "/guilds/7/members/@me", R"({"nick":null})"},
    };
    for (const Case& c : cases) {
        const auto request = mm::nickname_request({user(kTarget, "t"), Id(kGuild), c.text}, c.self);
        EXPECT_EQ(request.path, c.path) << c.text;
        EXPECT_EQ(json::serialize(*request.body), c.body) << c.text;
        // The nickname dialog has no reason field, and an empty reason makes the runner send a
        // plain request.
        EXPECT_TRUE(request.reason.empty());
    }
}

TEST(MemberModeration, AWeekOfTimeoutEndsExactlyAWeekLaterInUtc) {
    using namespace std::chrono;
    // The current time is passed in, so the result does not depend on the machine's clock. 604800
    // seconds are 7 × 86400, which takes noon on 15 December to noon on 22 December.
    const sys_seconds noon = sys_days(year(2026) / December / 15) + hours(12);
    const auto request =
        mm::timeout_request({.user = user(kTarget, "t"), .guild = Id(kGuild), .reason = " spam ", .seconds = 604800}, noon);
    EXPECT_EQ(json::serialize(*request.body), R"({"communication_disabled_until":"2026-12-22T12:00:00+00:00"})");
    // Besides the HTTP part, a request carries a description of the action for the runner. Its end
    // is in seconds since the epoch and has to match the timestamp in the body.
    const auto& what = std::get<mm::act::Timeout>(request.what);
    EXPECT_EQ(*what.end - noon.time_since_epoch().count(), 604800);
    EXPECT_EQ(request.method, kestrava::backend::HttpMethod::patch);
}

TEST(MemberModeration, PruneNeedsACountAboveZero) {
    // The estimate is one of three states: still counting, counted, or failed. A request comes out
    // of a count above zero alone, so nobody can confirm a prune whose size is not known.
    mm::dialog::Prune prune{.guild = Id(kGuild), .days = 7, .estimate = mm::dialog::Counting{}};
    EXPECT_FALSE(mm::prune_request(prune)) << "while counting";
    prune.estimate = mm::dialog::Counted{0};
    EXPECT_FALSE(mm::prune_request(prune)) << "nobody to prune";
    prune.estimate = mm::dialog::CountFailed{"no"};
    EXPECT_FALSE(mm::prune_request(prune));
    prune.estimate = mm::dialog::Counted{4};
    const auto request = mm::prune_request(prune);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->path, "/guilds/7/prune");
    // The body turns the count off, so the service's answer carries no usable number and the
    // estimate has to serve for the toast.
    EXPECT_EQ(json::serialize(*request->body), R"({"days":7,"compute_prune_count":false,"include_roles":[]})");
}

TEST(MemberModeration, RemovingAMemberFromTheSearchKeepsTheCountAtOrAboveZero) {
    // One id is a string and the other an integer, since both forms must match. The total starts
    // at 0 although two members are listed, so a plain subtraction would give -1.
    auto search = json::parse(R"({"members": [{"member": {"user": {"id": "50"}}}, {"member": {"user": {"id": 51}}}],
                                  "total_result_count": 0})");
    EXPECT_TRUE(mm::retain_other_members(search, Id(50)));
    EXPECT_EQ(search.at("members").as_array().size(), 1u);
    EXPECT_EQ(search.at("total_result_count").as_int64(), 0);
    // The return value tells whether anything was removed. The search is edited in place, so the
    // order of these calls matters: member 50 is gone by now and 51 is still there.
    EXPECT_FALSE(mm::retain_other_members(search, Id(50))) << "already gone";
    EXPECT_TRUE(mm::retain_other_members(search, Id(51))) << "an integer id matches too";
}

// Runs the moderation requests in a started App. A test calls run_moderation, then answers by key
// with succeed or fail; the keys count from "mod:1" in each test, so a test has to know how many
// requests went out before.
class ModerationRunner : public kestrava::testing::AppHarness {
public:
    ModerationRunner() {
        start();
        // The toasts below are compared word for word in English, so the language is fixed before
        // an action can produce one.
        kestrava::i18n::set_language("xx");
        // The store belongs to the App, so this has to come after start().
        set_up_server(app_->store(), perm::manage_roles | perm::kick_members);
    }
    // An answer takes effect when the member menu's step runs, so fail and succeed both end with
    // this call and a test can check the state right after them.
    void settle() { step(kestrava::app::member_menu_step); }
    // The text given here ends up behind the colon of the failure toast.
    void fail(std::string key, std::string text) {
        answer(std::move(key), std::unexpected(kestrava::backend::Error::local(std::move(text))));
        settle();
    }
    void succeed(std::string key, std::string_view body) {
        answer(std::move(key), json::parse(body));
        settle();
    }
    // Lists the toasts in the order they were raised, which lets a test check the sequence of
    // answers too.
    std::vector<std::string> toast_texts() const {
        std::vector<std::string> out;
        for (const auto& toast : app_->toasts()) out.push_back(toast.text);
        return out;
    }
};

TEST_F(ModerationRunner, KeysCountUpAndAReasonOfSpacesSendsNoHeader) {
    using kestrava::backend::Command;
    // Each call takes the next number for its key, whatever kind of command goes out. The reason
    // is trimmed first: three spaces become empty and lead to a plain Request, " spam " becomes
    // "spam" and goes as a ModerationAction.
    kestrava::app::run_moderation(*app_, mm::kick_request({user(kTarget, "t"), Id(kGuild), "   "}));
    kestrava::app::run_moderation(*app_, mm::kick_request({user(51, "u"), Id(kGuild), " spam "}));
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 2u);
    const auto* plain = std::get_if<Command::Request>(&commands[0].value);
    ASSERT_TRUE(plain) << "a blank reason goes as a plain request";
    EXPECT_EQ(plain->key, "mod:1");
    const auto* with_reason = std::get_if<Command::ModerationAction>(&commands[1].value);
    ASSERT_TRUE(with_reason);
    EXPECT_EQ(with_reason->key, "mod:2");
    EXPECT_EQ(with_reason->reason, "spam");

    // The second request is answered first, so the runner has to find the action by its key and
    // not take the oldest one.
    succeed("mod:2", "{}");
    ASSERT_EQ(app_->member_menu().mod_pending.size(), 1u) << "the unanswered action keeps its place";
    EXPECT_EQ(app_->member_menu().mod_pending[0].key, "mod:1");
    EXPECT_EQ(toast_texts(), (std::vector<std::string>{"Kicked u"}));
}

TEST_F(ModerationRunner, AFailedRoleChangeRevertsTheStore) {
    // A reference, so the check at the end reads the store as the failure left it. The lookup also
    // creates the member with no roles.
    const auto& roles = app_->store().members[kestrava::GuildUser{Id(kGuild), Id(kTarget)}].roles;
    // The last argument false means removal. Undoing it applies the opposite change instead of
    // restoring a saved list, which is why a role that was not there before appears afterwards.
    kestrava::app::run_moderation(*app_, mm::role_request(Id(kGuild), Id(kTarget), Id(kAdminRole), false));
    fail("mod:1", "Missing Permissions");
    EXPECT_EQ(roles, (std::vector<Id>{Id(kAdminRole)})) << "removing a role not held locally appends it on failure";
    EXPECT_EQ(toast_texts(), (std::vector<std::string>{"Couldn't remove that role: Missing Permissions"}));
}

TEST_F(ModerationRunner, AKickTakesTheMemberOutOfTheSearch) {
    // The total is 3 with a single member listed, because it counts matches beyond the loaded
    // ones. The kick empties the list and lowers the total by one, to 2, rather than setting it to
    // the list's length.
    app_->replace_result("ss:members:7", json::parse(R"({"members": [{"member": {"user": {"id": "50"}}}],
                                                        "total_result_count": 3})"));
    kestrava::app::run_moderation(*app_, mm::kick_request({user(kTarget, "crab"), Id(kGuild), ""}));
    succeed("mod:1", "{}");
    const auto& search = **app_->result("ss:members:7");
    EXPECT_TRUE(search.at("members").as_array().empty());
    EXPECT_EQ(search.at("total_result_count").as_int64(), 2);
}

TEST_F(ModerationRunner, ALateCountForEarlierDaysIsIgnored) {
    // Opening the dialog already asks for the 7-day estimate and so uses up "mod:1"; the request
    // for 30 days below becomes "mod:2".
    kestrava::app::open_prune_dialog(*app_, Id(kGuild));
    auto& prune = std::get<mm::dialog::Prune>(*app_->member_menu().mod_dialog);
    prune.days = 30;
    prune.estimate = mm::dialog::Counting{};
    kestrava::app::run_moderation(*app_, mm::prune_estimate_request(Id(kGuild), 30));
    // The answer is for 7 days while the dialog now stands at 30. Taking it would show 9 members
    // for a span the user no longer has selected, and that number would unlock the confirm
    // request.
    succeed("mod:1", R"({"pruned": 9})");
    auto& shown = std::get<mm::dialog::Prune>(*app_->member_menu().mod_dialog);
    EXPECT_TRUE(std::holds_alternative<mm::dialog::Counting>(shown.estimate)) << "the 7-day count came late";
    succeed("mod:2", R"({"pruned": 3})");
    ASSERT_TRUE(std::holds_alternative<mm::dialog::Counted>(shown.estimate));
    EXPECT_EQ(std::get<mm::dialog::Counted>(shown.estimate).members, 3u);
    EXPECT_EQ(mm::prune_estimate_text(shown),
              "3 members not seen for 30 days and without a role will be kicked. They can join again with a new invite.");
}

TEST_F(ModerationRunner, ThePruneToastCountsTheConfirmedEstimate) {
    // Sends two prunes, "mod:1" with an estimate of 12 and "mod:2" with 1, to cover the plural and
    // the singular wording.
    for (const std::uint64_t estimate : {12u, 1u})
        kestrava::app::run_moderation(*app_, *mm::prune_request({.guild = Id(kGuild), .days = 7,
                                                                .estimate = mm::dialog::Counted{estimate}}));
    // The search is stored after the prunes are sent and before either is answered, so it is the
    // success that drops it. A prune does not say who left, so the list cannot be edited in place
    // as after a kick.
    app_->replace_result("ss:members:7", json::parse(R"({"members": []})"));
    succeed("mod:1", R"({"pruned": null})");
    EXPECT_EQ(app_->result("ss:members:7"), nullptr) << "the page searches again";
    succeed("mod:2", R"({"pruned": 40})");
    EXPECT_EQ(toast_texts(), (std::vector<std::string>{"Pruned 12 members", "Pruned 1 member"}))
        << "the body asks for no count, so the toast counts what the dialog showed";
}

TEST_F(ModerationRunner, OpeningTheMenuLooksAMemberUpOnce) {
    kestrava::app::open_member_menu(*app_, Id(kGuild), user(kTarget, "t"), {10, 10});
    // The second opening comes while the first lookup is still unanswered, so the lookup has to be
    // remembered from the moment it is sent and not from its answer.
    kestrava::app::open_member_menu(*app_, Id(kGuild), user(kTarget, "t"), {10, 10});
    const auto requests = sent_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/guilds/7/members/50");
    // The answer fills two places: the roles go to the store with their string ids converted, and
    // the timeout end, far ahead in time, goes to the menu's own list, keyed by server and user.
    succeed("mod:1", R"({"user": {"id": "50", "username": "t"}, "roles": ["71"],
                         "communication_disabled_until": "2999-01-01T00:00:00+00:00"})");
    const kestrava::GuildUser member{Id(kGuild), Id(kTarget)};
    EXPECT_EQ(app_->store().members[member].roles, (std::vector<Id>{Id(kHighRole)}));
    EXPECT_TRUE(app_->member_menu().member_timeouts.contains({kGuild, kTarget}));
    EXPECT_TRUE(app_->toasts().empty()) << "a lookup says nothing";
}

}  // namespace
