// The demo's service-side answers, driven through the one entry point the
// loop calls, with their events read back from a real event queue.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include <boost/json/serialize.hpp>

#include "backend/event_sink.hpp"
#include "demo/history.hpp"
#include "demo/keyed_answers.hpp"
#include "demo/message_builder.hpp"
#include "demo/message_filters.hpp"
#include "demo/misc_answers.hpp"
#include "demo/run_context.hpp"
#include "demo/sample_ready.hpp"
#include "demo/sample_settings.hpp"
#include "demo/sample_stickers.hpp"
#include "demo/sample_users.hpp"
#include "demo/search_answers.hpp"
#include "demo/server_answers.hpp"
#include "demo/service_answers.hpp"
#include "profiles/sample_badge_art.hpp"
#include "demo/state.hpp"

namespace {

namespace backend = kestrava::backend;
namespace demo = kestrava::demo;
namespace json = boost::json;
using backend::Command;
using backend::Event;
using discord::model::Id;

constexpr std::string_view kNotice = "Demo mode: nothing is changed on Discord.";
constexpr std::string_view kNeedsAccount = "Needs a real account (this is the demo).";

class ServiceAnswers : public ::testing::Test {
protected:
    ServiceAnswers() : ServiceAnswers(backend::event_queue(nullptr)) {}

    // Answers one command; fails the test when the entry point declines it.
    std::vector<Event> answer(Command command) {
        EXPECT_TRUE(demo::answer_service_command(run, command));
        return drain();
    }

    std::vector<Event> drain() {
        std::vector<Event> events;
        while (auto tagged = receiver.try_receive()) events.push_back(std::move(tagged->event));
        return events;
    }

    // A builder message `age_ms` before now in `channel_id`, remembered by the run.
    std::uint64_t remember(std::uint64_t channel_id, std::string_view content, std::uint64_t age_ms,
                           std::uint64_t counter = 0) {
        const std::uint64_t id = demo::snowflake_at(demo::now_ms() - age_ms, counter);
        demo::remember_message(*run.state, json::value(demo::message(id, channel_id, 1001, content)));
        return id;
    }

    backend::EventReceiver receiver;
    demo::DemoRun run;

private:
    explicit ServiceAnswers(std::pair<backend::EventSink, backend::EventReceiver> queue)
        : receiver(std::move(queue.second)),
          run{.sink = queue.first,
              .state = std::make_shared<demo::DemoState>(),
              .ids = std::make_shared<demo::DemoIdCounter>(0),
              .theme_client = nullptr,
              .executor = {},
              .clock = nullptr,
              .chatter_sink = nullptr,
              .chatter_clock = nullptr} {}
};

// The one event of the answer, which must be a T.
template <class T>
T only(std::vector<Event> events) {
    EXPECT_EQ(events.size(), 1u);
    if (events.empty()) throw std::runtime_error("no event");
    T* event = std::get_if<T>(&events.front().value);
    if (!event) throw std::runtime_error("an event of another kind");
    return std::move(*event);
}

const backend::GatewayEvent::Dispatch& dispatch_at(const std::vector<Event>& events, std::size_t index) {
    const auto& gateway = std::get<Event::Gateway>(events.at(index).value);
    return std::get<backend::GatewayEvent::Dispatch>(gateway.event.value);
}

std::vector<std::uint64_t> ids_of(const std::vector<discord::model::Message>& messages) {
    std::vector<std::uint64_t> ids;
    for (const auto& message : messages) ids.push_back(message.id.get());
    return ids;
}

// ---- server profile and server commands ----

TEST_F(ServiceAnswers, ServerProfileBySampleServer) {
    struct Case {
        std::uint64_t guild;
        std::string_view name;
        std::string_view tag;
    };
    const Case cases[] = {{10, demo::SAMPLE_SERVER_NAME, demo::SAMPLE_SERVER_TAG},
                          {20, "Solvane-Lab", demo::SECOND_SERVER_TAG},
                          {987654321, demo::SAMPLE_SERVER_NAME, demo::SAMPLE_SERVER_TAG}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guild);
        const auto& loaded = only<Event::GuildProfileLoaded>(answer({Command::LoadGuildProfile{Id(c.guild)}}));
        EXPECT_EQ(loaded.guild_id, Id(c.guild));
        ASSERT_TRUE(loaded.result.has_value()) << loaded.result.error();
        const auto& profile = *loaded.result;
        EXPECT_EQ(profile.id, Id(c.guild));
        EXPECT_EQ(profile.name, c.name);
        EXPECT_EQ(profile.tag, c.tag);
        EXPECT_EQ(profile.member_count, 1024u);
        EXPECT_EQ(profile.online_count, 117u);
        EXPECT_EQ(profile.brand_color(), 0x3BA5E8u);
        EXPECT_FALSE(profile.icon_hash.has_value());
        ASSERT_EQ(profile.traits.size(), 5u);
        const char* labels[] = {"Rust", "Theming", "Plugins", "Speed", "Tools"};
        const char* emoji[] = {"\U0001F980", "\U0001F3A8", "\U0001F9E9", "\u26A1", "\U0001F6E0\uFE0F"};
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(profile.traits[i].label, labels[i]);
            EXPECT_EQ(profile.traits[i].emoji_name, emoji[i]);
            EXPECT_FALSE(profile.traits[i].emoji_id.has_value());
        }
    }
    // The id is written as text so it reads back as the same id.
    EXPECT_TRUE(demo::sample_guild_profile(Id(20)).at("id").is_string());
}

TEST_F(ServiceAnswers, ServerChangesAreRefusedWithOneNotice) {
    std::vector<Command> changes;
    changes.push_back({Command::ChangeRole{Id(10), Id(1001), Id(17), true}});
    changes.push_back({Command::SaveChannel{Id(12), json::object{{"name", "x"}}}});
    changes.push_back({Command::DeleteChannel{Id(12)}});
    changes.push_back({Command::CreateChannel{Id(10), json::object{}}});
    changes.push_back({Command::SaveGuildSetting{json::object{}}});
    changes.push_back({Command::LeaveGuild{Id(20)}});
    for (auto& change : changes) {
        SCOPED_TRACE(backend::tag(change));
        for (int repeat = 0; repeat < 2; ++repeat) {
            const auto& notice = only<Event::Notice>(answer(std::move(change)));
            EXPECT_EQ(notice.text, kNotice);
            EXPECT_EQ(notice.text.size(), 41u);
        }
    }
}

TEST_F(ServiceAnswers, JoinFailsWithTheNoticeAndEchoesTheInvite) {
    backend::AddServerRequest request{backend::AddServerRequest::Join{"abc", "discord.gg/abc", "s1"}};
    const auto& result = only<Event::AddServerResult>(answer({Command::AddServer{request, std::nullopt}}));
    ASSERT_FALSE(result.result.has_value());
    EXPECT_EQ(result.result.error().text, kNotice);
    EXPECT_FALSE(result.challenge.has_value());
    const auto& join = std::get<backend::AddServerRequest::Join>(result.request.value);
    EXPECT_EQ(join.code, "abc");
    EXPECT_EQ(join.input, "discord.gg/abc");
}

TEST_F(ServiceAnswers, InvitesShareOneLinkAndKeepTheirChannel) {
    for (std::uint64_t channel : {12u, 31u}) {
        const auto& created = only<Event::InviteCreated>(answer({Command::CreateInvite{Id(channel), 60, 5, true}}));
        EXPECT_EQ(created.channel_id, Id(channel));
        EXPECT_EQ(created.result, std::string("https://discord.gg/kestrava-demo"));
    }
}

// ---- keyed requests ----

Command request(std::string path, std::optional<json::value> body = std::nullopt,
                backend::HttpMethod method = backend::HttpMethod::get) {
    return {Command::Request{"k", method, std::move(path), std::move(body)}};
}

TEST_F(ServiceAnswers, KeyedRequestsWithoutSampleDataAreRefused) {
    const std::pair<std::string, std::optional<json::value>> refused[] = {
        {"/users/@me/relationships/1002", std::nullopt},
        {"/users/@me/relationships/1002", json::object{{"note", "x"}}},
        {"/users/@me/relationships/1002", json::value("nickname")},
        {"/users/@me/settings-proto/1", std::nullopt},
        {"/users/@me/settings-proto/2", json::object{}},
        {"/users/@me/connections?with=1", std::nullopt},
        {"/stickers", std::nullopt},
        {"/sticker-packsx", std::nullopt},
        {"/a", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [path, body] : refused) {
        SCOPED_TRACE(path);
        const auto& done = only<Event::RequestDone>(answer(request(path, body)));
        EXPECT_EQ(done.key, "k");
        ASSERT_FALSE(done.result.has_value());
        EXPECT_EQ(done.result.error().text, kNeedsAccount);
    }
}

TEST_F(ServiceAnswers, KeyedRequestsWithSampleData) {
    const auto value_of = [&](Command command) {
        const auto& done = only<Event::RequestDone>(answer(std::move(command)));
        EXPECT_TRUE(done.result.has_value()) << (done.result ? "" : done.result.error().text);
        return done.result.value_or(json::value("failed"));
    };
    const json::array reacting{demo::user(1001), demo::user(1002), demo::user(1003)};
    EXPECT_EQ(value_of(request("/channels/12/messages/5/reactions/%F0%9F%A6%80", std::nullopt,
                               backend::HttpMethod::del)),
              reacting);
    EXPECT_EQ(value_of(request("x/reactions/")), reacting);
    EXPECT_EQ(value_of(request("/users/@me/settings-proto/1", json::value(nullptr))), json::object{});
    // Marking servers read succeeds as it does locally, with the service's empty answer.
    EXPECT_EQ(value_of(request("/read-states/ack-bulk",
                               json::object{{"read_states", json::array{json::object{
                                                {"channel_id", "12"}, {"message_id", "5"}, {"read_state_type", 0}}}}},
                               backend::HttpMethod::post)),
              json::value(nullptr));

    const json::value connections = value_of(request("/users/@me/connections"));
    ASSERT_TRUE(connections.is_array());
    ASSERT_EQ(connections.as_array().size(), 6u);
    const char* types[] = {"epicgames", "roblox", "spotify", "youtube", "steam", "github"};
    for (std::size_t i = 0; i < 6; ++i) {
        const auto& row = connections.as_array()[i].as_object();
        EXPECT_EQ(row.at("type"), types[i]);
        EXPECT_EQ(row.at("visibility"), i == 3 ? 0 : 1);
        EXPECT_EQ(row.at("verified"), true);
        EXPECT_TRUE(row.at("id").is_string());
    }

    EXPECT_EQ(value_of(request("/sticker-packs")), demo::stickers("/sticker-packs").value());
    const auto& unknown = only<Event::RequestDone>(answer(request("/stickers/1")));
    EXPECT_EQ(unknown.result, std::unexpected(backend::Error::local("Unknown Sticker")));
}

// A thread started in a server channel lives in that server, as the service
// answers it; without the server the client would take it for a conversation.
TEST_F(ServiceAnswers, ANewThreadBelongsToItsChannelsServer) {
    const struct {
        std::string path;
        json::value body;
        json::value guild, type;
    } cases[] = {
        {"/channels/12/threads", json::object{{"name", "Hello"}, {"type", 12}}, json::value("10"), json::value(12)},
        {"/channels/22/threads", json::object{{"name", "Hello"}, {"type", 11}}, json::value("20"), json::value(11)},
        {"/channels/4001/threads", json::object{{"name", "Hello"}}, json::value(nullptr), json::value(11)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto& done = only<Event::RequestDone>(answer(request(c.path, c.body, backend::HttpMethod::post)));
        ASSERT_TRUE(done.result.has_value());
        const auto& thread = done.result->as_object();
        EXPECT_EQ(thread.at("name"), "Hello");
        EXPECT_EQ(thread.at("type"), c.type);
        const auto* guild = thread.if_contains("guild_id");
        EXPECT_EQ(guild ? *guild : json::value(nullptr), c.guild);
    }
}

// The sample account's badges each carry an icon the program has built in,
// so the offline world shows them.
TEST_F(ServiceAnswers, SampleBadgesHaveBuiltInIcons) {
    const auto& done = only<Event::RequestDone>(answer(request("/users/@me/badges")));
    ASSERT_TRUE(done.result.has_value());
    const auto& badges = done.result->at("badges").as_array();
    ASSERT_FALSE(badges.empty());
    for (const auto& badge : badges) {
        const auto& icon = badge.at("simple_icon_url").as_string();
        EXPECT_FALSE(kestrava::profiles::sample_badge_svg(std::string_view(icon)).empty()) << icon;
    }
}

TEST_F(ServiceAnswers, NicknameChangeAnswersNullThenDispatches) {
    for (const json::value& nickname : {json::value("Crabby"), json::value(nullptr)}) {
        SCOPED_TRACE(json::serialize(nickname));
        const auto events =
            answer(request("/users/@me/relationships/1002", json::object{{"nickname", nickname}},
                           backend::HttpMethod::patch));
        ASSERT_EQ(events.size(), 2u);
        const auto& done = std::get<Event::RequestDone>(events[0].value);
        EXPECT_EQ(done.key, "k");
        EXPECT_EQ(done.result, json::value(nullptr));
        const auto& update = dispatch_at(events, 1);
        EXPECT_EQ(update.name, "RELATIONSHIP_UPDATE");
        EXPECT_EQ(*update.data, (json::object{{"id", "1002"}, {"type", 1}, {"nickname", nickname}}));
    }
    // The id is everything after the last slash, empty when there is none.
    const auto events = answer(request("/users/@me/relationships/", json::object{{"nickname", "n"}}));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(dispatch_at(events, 1).data->at("id"), "");
}

TEST_F(ServiceAnswers, KeyedCommandsThatNeedTheServiceAreRefusedUnderTheirKey) {
    std::vector<Command> commands;
    commands.push_back({Command::RequestWithStatus{"a", backend::HttpMethod::get, "/users/@me/connections", {}}});
    commands.push_back({Command::ModerationAction{"b", backend::HttpMethod::put, "/guilds/10/bans/1", {}, "spam"}});
    commands.push_back({Command::UploadForm{"c", "/stickers/", {}, {}}});
    commands.push_back({Command::SendAttachments{"d", Id(12), {}}});
    commands.push_back({Command::FinishMfa{"e", backend::HttpMethod::post, "/x", {}, std::nullopt}});
    const char* keys[] = {"a", "b", "c", "d", "e"};
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const auto& done = only<Event::RequestDone>(answer(std::move(commands[i])));
        EXPECT_EQ(done.key, keys[i]);
        EXPECT_EQ(done.result, std::unexpected(backend::Error::local(std::string(kNeedsAccount))));
    }
}

// ---- search, mentions and service features ----

Command search(std::string content, std::string key = "q") {
    Command::Search query;
    query.query.content = std::move(content);
    query.query.author_ids = {Id(4242)};  // filters other than the text are ignored
    query.channel_id = Id(12);
    query.query_key = std::move(key);
    return {std::move(query)};
}

TEST_F(ServiceAnswers, SearchOnAnEmptyStoreFindsNothing) {
    const auto& results = only<Event::SearchResults>(answer(search("")));
    ASSERT_TRUE(results.result.has_value());
    EXPECT_EQ(results.result->first, 0u);
    EXPECT_TRUE(results.result->second.empty());
    EXPECT_EQ(results.query_key, "q");
}

TEST_F(ServiceAnswers, SearchIgnoresCaseAndChannel) {
    const auto in_12 = remember(12, "the BORROW checker says no", 5'000);
    const auto in_31 = remember(31, "Ärger mit dem borrow checker", 1'000);
    remember(13, "nothing to see", 500);
    const auto& results = only<Event::SearchResults>(answer(search("Borrow", "Borrow")));
    ASSERT_TRUE(results.result.has_value());
    EXPECT_EQ(results.result->first, 2u);
    EXPECT_EQ(ids_of(results.result->second), (std::vector{in_31, in_12}));
    EXPECT_EQ(results.query_key, "Borrow");

    const auto& umlaut = only<Event::SearchResults>(answer(search("ÄRGER")));
    EXPECT_EQ(ids_of(umlaut.result->second), std::vector{in_31});
}

TEST_F(ServiceAnswers, SearchKeepsTheTwentyFiveNewest) {
    std::vector<std::uint64_t> ids;
    for (std::uint64_t i = 0; i < 30; ++i) ids.push_back(remember(12, "match " + std::to_string(i), 60'000 - i * 1000));
    demo::remember_message(*run.state, json::value(json::object{{"id", "7"}, {"content", 5}}));  // no text: skipped
    const auto& results = only<Event::SearchResults>(answer(search("")));
    ASSERT_TRUE(results.result.has_value());
    EXPECT_EQ(results.result->first, 25u);
    const std::vector<std::uint64_t> newest(ids.rbegin(), ids.rbegin() + 25);
    EXPECT_EQ(ids_of(results.result->second), newest);
}

TEST_F(ServiceAnswers, MentionsWithAnEmptyStoreAreChannelTwelvesOwn) {
    auto expected = ids_of(demo::to_messages(demo::keep_mentions(demo::channel_history(12, std::nullopt))));
    if (expected.size() > 25) expected.resize(25);
    const auto& loaded = only<Event::MentionsLoaded>(answer({Command::LoadMentions{}}));
    ASSERT_TRUE(loaded.result.has_value());
    EXPECT_EQ(ids_of(*loaded.result), expected);

    const auto newest = remember(31, "hey <@1000>, look", 10);
    remember(31, "no mention here", 5);
    const auto& combined = only<Event::MentionsLoaded>(answer({Command::LoadMentions{}}));
    ASSERT_TRUE(combined.result.has_value());
    ASSERT_FALSE(combined.result->empty());
    EXPECT_EQ(combined.result->front().id, Id(newest));
}

TEST(Mentions, MergeNewestFirstAndListEachMessageOnce) {
    const auto at = [](std::uint64_t id, std::uint64_t channel, std::string_view content) {
        return json::value(demo::message(id << 22, channel, 1002, content));
    };
    json::array generated{at(100, 12, "@here standup"), at(200, 12, "no ping"), at(150, 12, "<@1000> review?")};
    const std::vector<json::value> remembered{at(100, 12, "@here standup"), at(300, 31, "@everyone party")};
    EXPECT_EQ(ids_of(demo::mentions_from(generated, remembered)),
              (std::vector<std::uint64_t>{300u << 22, 150u << 22, 100u << 22}));
}

TEST_F(ServiceAnswers, MentionsNeverExceedTwentyFive) {
    for (std::uint64_t i = 0; i < 40; ++i) remember(30, "@everyone round " + std::to_string(i), 1000 + i);
    const auto& loaded = only<Event::MentionsLoaded>(answer({Command::LoadMentions{}}));
    ASSERT_TRUE(loaded.result.has_value());
    EXPECT_EQ(loaded.result->size(), 25u);
}

TEST_F(ServiceAnswers, ServiceContentIsRefusedWithItsText) {
    const auto& trending = only<Event::GifsLoaded>(answer({Command::LoadTrendingGifs{std::nullopt}}));
    EXPECT_FALSE(trending.query.has_value());
    EXPECT_EQ(trending.result.error().text, "GIFs come from Discord, so they need a real account (this is the demo).");
    const auto& searched = only<Event::GifsLoaded>(answer({Command::LoadTrendingGifs{"crab"}}));
    EXPECT_EQ(searched.query, std::optional<std::string>("crab"));

    const std::string quests = "Quests come from Discord, so they need a real account (this is the demo).";
    EXPECT_EQ(only<Event::QuestsLoaded>(answer({Command::LoadQuests{}})).result.error().text, quests);
    EXPECT_EQ(only<Event::QuestsLoaded>(answer({Command::AcceptQuest{Id(9), std::nullopt}})).result.error().text, quests);
    EXPECT_EQ(only<Event::ShopLoaded>(answer({Command::LoadShop{}})).result.error().text,
              "The Shop comes from Discord, so it needs a real account (this is the demo).");
}

// ---- DM texts, groups, requests and ignoring ----

TEST_F(ServiceAnswers, GroupsAndMessageRequestsBecomeChannelDispatches) {
    const auto left = answer({Command::LeaveGroup{Id(33), false}});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(dispatch_at(left, 0).name, "CHANNEL_DELETE");
    EXPECT_EQ(*dispatch_at(left, 0).data, (json::object{{"id", "33"}, {"type", 3}}));

    const auto declined = answer({Command::AnswerMessageRequest{Id(34), false}});
    ASSERT_EQ(declined.size(), 1u);
    EXPECT_EQ(dispatch_at(declined, 0).name, "CHANNEL_DELETE");
    EXPECT_EQ(*dispatch_at(declined, 0).data, (json::object{{"id", "34"}, {"type", 1}}));

    const auto accepted = answer({Command::AnswerMessageRequest{Id(34), true}});
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(dispatch_at(accepted, 0).name, "CHANNEL_UPDATE");
    EXPECT_EQ(*dispatch_at(accepted, 0).data,
              (json::object{{"id", "34"}, {"type", 1}, {"recipients", json::array{demo::user(1003)}}}));
}

TEST_F(ServiceAnswers, ConfirmationsChangeNothing) {
    const auto& sent = only<Event::SentToUser>(answer({Command::SendToUser{std::nullopt, "hi", "n1", Id(1002)}}));
    EXPECT_EQ(sent.user_id, Id(1002));
    EXPECT_FALSE(sent.error.has_value());
    EXPECT_EQ(run.state->messages.with([](demo::MessageStore& m) { return m.size(); }), std::optional<std::size_t>(0));

    const auto& friend_request = only<Event::AddFriendResult>(answer({Command::AddFriend{"nobody_at_all", {}}}));
    EXPECT_EQ(friend_request.result, std::string("nobody_at_all"));

    for (const bool ignore : {true, false}) {
        const auto& changed = only<Event::IgnoreResult>(answer({Command::SetIgnored{Id(1003), ignore}}));
        EXPECT_EQ(changed.user_id, Id(1003));
        EXPECT_EQ(changed.ignore, ignore);
        EXPECT_FALSE(changed.error.has_value());
    }
}

// ---- subscriptions, voice, registry and ignored commands ----

TEST_F(ServiceAnswers, SubscriptionsAreEmptyAndVoiceIsRefused) {
    const auto& subscriptions = only<Event::SubscriptionsLoaded>(answer({Command::LoadSubscriptions{}}));
    ASSERT_TRUE(subscriptions.result.has_value());
    EXPECT_TRUE(subscriptions.result->empty());

    for (const auto channel : {std::optional<Id>(Id(14)), std::optional<Id>()}) {  // join, then leave
        const auto& toast = only<Event::Error>(answer({Command::UpdateVoiceState{Id(10), channel, false, false}}));
        EXPECT_EQ(toast.text, "Voice needs a real account (this is the demo).");
    }
}

TEST_F(ServiceAnswers, TheLoopsOwnCommandsAreDeclinedUntouched) {
    std::vector<Command> theirs;
    theirs.push_back({Command::SendMessage{}});
    theirs.push_back({Command::Connect{}});
    theirs.push_back({Command::LoadMessages{Id(12), std::nullopt}});
    theirs.push_back({Command::Typing{Id(12)}});
    theirs.push_back({Command::LoadPins{Id(12)}});
    theirs.push_back({Command::SubscribeGuild{Id(10), {}}});
    theirs.push_back({Command::JoinVoice{}});  // ignored: the loop keeps that list
    theirs.push_back({Command::FetchTheme{"https://example.org/theme.css"}});
    for (auto& command : theirs) {
        SCOPED_TRACE(backend::tag(command));
        EXPECT_FALSE(demo::answer_service_command(run, command));
        EXPECT_TRUE(drain().empty());
    }
    EXPECT_EQ(std::get<Command::FetchTheme>(theirs.back().value).url, "https://example.org/theme.css");
}

TEST_F(ServiceAnswers, RegistryKnowsTheAccountAndOneSampleUser) {
    const auto before = demo::now_ms() / 1000;
    const auto& lookup = only<Event::RegistryResult>(answer({Command::RegistryLookup{{Id(1000), Id(1001), Id(1002), Id(1001)}}}));
    const auto now = lookup.now;
    EXPECT_GE(now, before);
    EXPECT_LE(now, demo::now_ms() / 1000);
    using Entry = backend::RegistryEntry;
    const std::vector<Entry> expected = {
        {1000, true, now - 10'540'800, now},
        {1001, true, now - 31'536'000, now - 259'200},
        {1002, false, 0, 0},
        {1001, true, now - 31'536'000, now - 259'200},
    };
    ASSERT_EQ(lookup.entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lookup.entries[i].user_id, expected[i].user_id);
        EXPECT_EQ(lookup.entries[i].registered, expected[i].registered);
        if (!expected[i].registered) continue;
        EXPECT_EQ(lookup.entries[i].first_seen, expected[i].first_seen);
        EXPECT_EQ(lookup.entries[i].last_seen, expected[i].last_seen);
    }
    EXPECT_TRUE(only<Event::RegistryResult>(answer({Command::RegistryLookup{{}}})).entries.empty());
}

TEST_F(ServiceAnswers, RegistryFollowsTheLastAnnounce) {
    const auto& withdrawn = only<Event::RegistryResult>(answer({Command::RegistryAnnounce{Id(1000), false, false}}));
    ASSERT_EQ(withdrawn.entries.size(), 1u);
    EXPECT_FALSE(withdrawn.entries[0].registered);
    EXPECT_FALSE(only<Event::RegistryResult>(answer({Command::RegistryLookup{{Id(1000)}}})).entries[0].registered);

    const auto& announced = only<Event::RegistryResult>(answer({Command::RegistryAnnounce{Id(77), true, false}}));
    ASSERT_EQ(announced.entries.size(), 1u);
    EXPECT_EQ(announced.entries[0].user_id, 77u);
    EXPECT_TRUE(announced.entries[0].registered);
    EXPECT_EQ(announced.entries[0].first_seen, announced.now - 10'540'800);
    EXPECT_EQ(announced.entries[0].last_seen, announced.now);
    EXPECT_TRUE(only<Event::RegistryResult>(answer({Command::RegistryLookup{{Id(1000)}}})).entries[0].registered);
}

TEST(RegistryTimes, ClockBeforeTheirHistoryDoesNotWrap) {
    const std::vector<Id> ids{Id(1001), Id(1000)};
    const auto result = demo::registry_lookup_result(ids, true, 100);
    EXPECT_EQ(result.entries[0].first_seen, 0u);
    EXPECT_EQ(result.entries[0].last_seen, 0u);
    EXPECT_EQ(result.entries[1].first_seen, 0u);
    EXPECT_EQ(result.entries[1].last_seen, 100u);
}

}  // namespace
