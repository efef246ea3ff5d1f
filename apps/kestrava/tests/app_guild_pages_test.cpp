// What the main area's pages ask of the App: an "open-thread" answer taken
// once, a submitted search sent or stopped by its message, member searches
// for a typed user filter, and the DM partner's profile asked for once.

#include <gtest/gtest.h>

#include <boost/json/array.hpp>
#include <boost/json/parse.hpp>

#include "app/chat_panel.hpp"
#include "app/guild_pages_parts.hpp"
#include "app_harness.hpp"

namespace {

namespace backend = kestrava::backend;
namespace app = kestrava::app;
using backend::Command;
using discord::model::Channel;
using discord::model::ChannelType;
using discord::model::Id;

// Calls the page helpers on an App that knows one server channel and one direct conversation, then
// inspects the selection, page state, toasts and queued commands. Requests are never really
// answered: a test delivers the answer itself under the request's key, or as the matching event.
// Much of what is checked is about repetition, such as asking once, handling an answer once, and
// ignoring answers to older questions. Each look at the sent commands empties the queue, so
// consecutive checks cover separate stretches of a test.
class GuildPages : public kestrava::testing::AppHarness {
protected:
    void SetUp() override {
        start();
        text.id = Id(12);
        text.guild_id = Id(10);
        text.name = "general";
        text.type = ChannelType::guild_text;
        // The store gets a copy. The fixture's text and dm serve as arguments to the helpers, and
        // changing them later does not reach the store.
        app_->store().channels.insert_or_assign(text.id, text);
        dm.id = Id(30);
        dm.type = ChannelType::dm;
        app_->store().channels.insert_or_assign(dm.id, dm);
        // Throws away whatever was queued so far, so that a test counts only its own commands.
        sent();
    }

    // Empties the whole queue and keeps the commands of one type. The others are lost, so a test
    // that needs two types from the same stretch must go through sent() itself.
    template <class T>
    std::vector<T> sent_of() {
        std::vector<T> out;
        for (auto& command : sent())
            if (auto* c = std::get_if<T>(&command.value)) out.push_back(std::move(*c));
        return out;
    }

    Channel text, dm;
};

// The id is parsed as a number and a leading plus is accepted, so "+123" selects channel 123. The
// server comes from the answer's own guild_id.
TEST_F(GuildPages, OpenThreadAnswerSelectsTheThreadOnce) {
    answer("open-thread", boost::json::parse(R"({"id":"+123","type":11,"guild_id":"10","parent_id":"12"})"));
    app::take_open_thread(*app_);
    EXPECT_EQ(app_->place().channel, Id(123));
    EXPECT_EQ(app_->place().guild, Id(10));
    EXPECT_FALSE(app_->result("open-thread")) << "taken out, handled once";

    // A negative, empty or partly numeric id is refused as a whole: "12a" does not become 12, and
    // the selection stays on 123.
    for (const char* id : {R"("-5")", R"("")", R"("12a")"}) {
        answer("open-thread", boost::json::parse(std::string(R"({"type":11,"id":)") + id + "}"));
        app::take_open_thread(*app_);
        EXPECT_EQ(app_->place().channel, Id(123)) << id << " selects nothing";
    }
}

// The answer names no server and channel 77 is not in the store, so there is nothing to take a
// server from.
TEST_F(GuildPages, OpenThreadWithoutAKnownServerGoesHome) {
    answer("open-thread", boost::json::parse(R"({"id":"77","type":11})"));
    app::take_open_thread(*app_);
    EXPECT_EQ(app_->place().channel, Id(77));
    EXPECT_FALSE(app_->place().guild);
}

TEST_F(GuildPages, FailedOpenThreadIsOneErrorToast) {
    answer("open-thread", std::unexpected(backend::Error::local("Missing Access")));
    app::take_open_thread(*app_);
    ASSERT_EQ(app_->toasts().size(), 1u);
    EXPECT_EQ(app_->toasts()[0].text, "Couldn't open the thread: Missing Access");
    EXPECT_TRUE(app_->toasts()[0].is_error);
}

TEST_F(GuildPages, SubmittedSearchIsSentOrStoppedByItsMessage) {
    // The query is trimmed before it is kept. The bad value for pinned: stops the search, but the
    // query and its message are still stored for the panel to show.
    app_->guild_pages().search_query = "  pinned:yes hello ";
    app::submit_search(*app_, text);
    ASSERT_TRUE(app_->guild_pages().message_search);
    EXPECT_EQ(app_->guild_pages().message_search->query, "pinned:yes hello");
    EXPECT_EQ(app_->guild_pages().message_search->error, "pinned: is true or false.");
    EXPECT_TRUE(sent_of<Command::Search>().empty());

    // Filters are split from the words: the content is "hello" and has:forward is sent under the
    // name "snapshot". A valid search also clears the earlier message.
    app_->guild_pages().search_query = "hello has:forward";
    app::submit_search(*app_, text);
    const auto searches = sent_of<Command::Search>();
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].guild_id, Id(10));
    EXPECT_EQ(searches[0].channel_id, Id(12));
    EXPECT_EQ(searches[0].query.content, "hello");
    EXPECT_EQ(searches[0].query.has, std::vector<std::string>{"snapshot"});
    EXPECT_FALSE(app_->guild_pages().message_search->error);

    app_->guild_pages().search_query = "hi";
    app::submit_search(*app_, dm);
    EXPECT_FALSE(sent_of<Command::Search>().at(0).guild_id) << "a conversation is searched without a server";
}

// The service's answer reaches the panel only for the search it answers.
TEST_F(GuildPages, SearchAnswerIsKeptForTheSearchShown) {
    // Hides the harness's answer() in this test and hands the event straight to the App, without
    // the sink or a frame update. The query travels with the results, and it is what ties them to
    // a search.
    const auto answer = [&](std::string query, std::uint64_t total) {
        backend::Event event{backend::Event::SearchResults{
            std::pair{total, std::vector<discord::model::Message>{}}, std::move(query)}};
        app_->handle_backend_event(event);
    };
    app_->guild_pages().search_query = "older";
    app::submit_search(*app_, text);
    app_->guild_pages().search_query = "newer";
    app::submit_search(*app_, text);
    answer("older", 3);
    EXPECT_FALSE(app_->guild_pages().message_search->results) << "the older search's answer is dropped";
    answer("newer", 7);
    ASSERT_TRUE(app_->guild_pages().message_search->results);
    EXPECT_EQ(app_->guild_pages().message_search->results->total, 7u);
}

// A search hit's Jump into a channel whose history is not in yet: the channel
// opens and asks for its history, and the jump lands once the page is applied.
TEST_F(GuildPages, JumpIntoAChannelNotLoadedYetLandsWhenItsHistoryArrives) {
    // Only the channel opens now. The jump to message 500 is held as pending, since there is no
    // row yet to scroll to.
    app::go_to_channel(*app_, text.id, Id(500));
    EXPECT_EQ(app_->place().channel, text.id);
    const auto loads = sent_of<Command::LoadMessages>();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].channel_id, text.id);
    EXPECT_FALSE(app_->chat().scroll_tracking.jump_target(text.id)) << "nothing to scroll to yet";

    std::vector<discord::model::Message> page(3);
    // Gives the ids 400, 500 and 600, so the page that arrives contains the message the jump is
    // waiting for.
    for (std::size_t i = 0; i < page.size(); ++i) {
        page[i].id = Id(400 + 100 * i);
        page[i].channel_id = text.id;
    }
    deliver({backend::Event::Loaded{.before = std::nullopt, .result = page, .channel_id = text.id}});
    const auto* target = app_->chat().scroll_tracking.jump_target(text.id);
    ASSERT_TRUE(target) << "the history's arrival carries the jump out";
    EXPECT_EQ(target->message_id, Id(500));
    EXPECT_FALSE(app_->chat().scroll_tracking.pending_jump());
}

TEST_F(GuildPages, TypedUserFilterSearchesMembersOncePerText) {
    // Each call reports only the member searches since the previous call, which is why the lists
    // below do not add up.
    const auto searched = [&] {
        std::vector<std::string> out;
        for (auto& c : sent_of<Command::SearchGuildMembers>()) out.push_back(c.query);
        return out;
    };
    // Leading @ signs are stripped, so both calls ask for "ann" and the second, being the same
    // text, sends nothing.
    app::search_members(*app_, text, "from:@@ann");
    app::search_members(*app_, text, "from:@@ann");
    EXPECT_EQ(searched(), std::vector<std::string>{"ann"});
    // Only the latest text is remembered: after "anna", going back to "ann" searches again.
    app::search_members(*app_, text, "from:@@anna");
    app::search_members(*app_, text, "from:@@ann");
    EXPECT_EQ(searched(), (std::vector<std::string>{"anna", "ann"}));
    // mentions: takes a user as from: does, has: does not, and "from:@" has no name left once the
    // @ is gone. Of these three only "bo" is sent.
    app::search_members(*app_, text, "mentions:bo");
    app::search_members(*app_, text, "has:bo");
    app::search_members(*app_, text, "from:@");
    EXPECT_EQ(searched(), std::vector<std::string>{"bo"});
    app::search_members(*app_, dm, "from:ann");
    EXPECT_TRUE(searched().empty()) << "no member search in a conversation";
}

// A call the gateway announces for a conversation puts the call panel over it,
// before anyone's voice state has arrived; so do people in its voice.
TEST_F(GuildPages, AnnouncedCallOrPeopleInVoiceGiveTheConversationItsCallPanel) {
    EXPECT_FALSE(app::channel_has_call(*app_, dm.id));
    deliver({backend::Event::Gateway{{backend::GatewayEvent::Dispatch{
        "CALL_CREATE", boost::json::parse(R"({"channel_id": "30", "voice_states": [], "ringing": ["42"]})")}}}});
    EXPECT_TRUE(app::channel_has_call(*app_, dm.id));
    EXPECT_FALSE(app::channel_has_call(*app_, text.id));
    // People in voice are enough without any announced call, here for a server channel.
    app_->store().voice_channel_users[text.id] = {Id(5)};
    EXPECT_TRUE(app::channel_has_call(*app_, text.id));
}

TEST_F(GuildPages, PartnerProfileIsAskedForOncePerRun) {
    discord::model::User partner;
    partner.id = Id(1002);
    partner.username = "sorrel";
    app::request_partner_profile(*app_, partner);
    app::request_partner_profile(*app_, partner);
    // Both counts come from a single pass because sent() can be read only once. The note is a
    // keyed request named after the user's id, while the profile has a command of its own.
    int profiles = 0, notes = 0;
    for (auto& command : sent()) {
        if (auto* load = std::get_if<Command::LoadUserProfile>(&command.value)) profiles += load->user_id == partner.id;
        if (auto* request = std::get_if<Command::Request>(&command.value)) notes += request->key == "note:1002";
    }
    EXPECT_EQ(profiles, 1);
    EXPECT_EQ(notes, 1);
    // A new id makes this partner one not asked about before, so the missing note is due to the
    // bot flag and not to the earlier request.
    partner.id = Id(1003);
    partner.bot = true;
    app::request_partner_profile(*app_, partner);
    for (auto& command : sent()) EXPECT_FALSE(std::holds_alternative<Command::Request>(command.value)) << "no note for a bot";
}

}  // namespace

namespace {

// Keeps the keys in the order sent and skips commands that are not keyed requests, so a test can
// compare the whole list at once.
std::vector<std::string> request_keys(std::vector<Command> commands) {
    std::vector<std::string> keys;
    for (auto& command : commands)
        if (auto* request = std::get_if<Command::Request>(&command.value)) keys.push_back(request->key);
    return keys;
}

// The second argument picks the page, and each page has its own rule for asking again: 1 renews
// the Boosts and perks but keeps the catalogue, 2 keeps a stored shop. A request still in flight
// is not repeated on either count.
TEST_F(GuildPages, ServerPagesAskOnlyForWhatIsNotStored) {
    using Keys = std::vector<std::string>;
    app_->request_guild_boost_data(Id(10), 1);
    app_->request_guild_boost_data(Id(10), 1);
    EXPECT_EQ(request_keys(sent()), (Keys{"gp:boosts:10", "gp:boost-unlocked:10", "gp:boost-catalog:10"}))
        << "nothing asked twice while in flight";
    answer("gp:boosts:10", boost::json::array{});
    answer("gp:boost-unlocked:10", boost::json::array{});
    answer("gp:boost-catalog:10", boost::json::array{});
    // All three answers are stored by now, so what is sent here shows which of them a new opening
    // renews.
    app_->request_guild_boost_data(Id(10), 1);
    EXPECT_EQ(request_keys(sent()), (Keys{"gp:boosts:10", "gp:boost-unlocked:10"}))
        << "a later opening asks for the Boosts and perks again, the catalogue never";
    EXPECT_FALSE(app_->result("gp:boosts:10")) << "the earlier answer is dropped";
    app_->request_guild_boost_data(Id(10), 2);
    EXPECT_EQ(request_keys(sent()), (Keys{"gp:shop:10"}));
    answer("gp:shop:10", boost::json::parse(R"({"listings": []})"));
    app_->request_guild_boost_data(Id(10), 2);
    EXPECT_TRUE(request_keys(sent()).empty()) << "a stored shop is shown again";
}

// Each opening of the members page starts afresh; only the newest search's answer counts.
TEST_F(GuildPages, MembersPageStartsAfreshAndDropsOlderAnswers) {
    app_->request_guild_boost_data(Id(10), 0);
    // Bound to the App's member itself, so after the second opening it shows the new page rather
    // than the old one.
    auto& members = app_->guild_pages().members;
    ASSERT_TRUE(members);
    members->query = "ana";
    // The typed "ana" must not survive a second opening, which replaces the page's state and
    // starts its own search.
    app_->request_guild_boost_data(Id(10), 0);
    EXPECT_TRUE(members->query.empty());
    std::vector<Command::Request> searches;
    for (auto& command : sent())
        if (auto* r = std::get_if<Command::Request>(&command.value); r && r->key.starts_with("gp:members:"))
            searches.push_back(*r);
    ASSERT_EQ(searches.size(), 2u) << "a fresh search each time";
    const auto& request = searches[1];
    EXPECT_EQ(request.key, "gp:members:1") << "a new page counts from 1 again";
    EXPECT_EQ(request.method, backend::HttpMethod::post);
    EXPECT_EQ(request.path, "/guilds/10/members-search");

    // A further search on the same page gets the next number, 2, which gives the two answers below
    // different keys.
    app_->start_members_search(false);
    answer("gp:members:1", boost::json::parse(R"({"members": []})"));
    answer("gp:members:2", boost::json::parse(R"({"members": []})"));
    // Takes the key of the newest search and removes the stored answers of the others, so an older
    // list cannot be shown in its place.
    app_->drop_stale_member_results("gp:members:2");
    EXPECT_FALSE(app_->result("gp:members:1"));
    EXPECT_TRUE(app_->result("gp:members:2"));
}

}  // namespace
