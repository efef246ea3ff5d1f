// The forum view's frame work against a scripted host: paging of active and
// archived posts, the delayed name search, creating a post, switching forums
// with answers still on their way, and the sort, layout and matching shown.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "pages/forum_checklist.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "pages/forum_view.hpp"
#include "store/store.hpp"

namespace kestrava::forum {
namespace {

using namespace std::chrono_literals;

// One request as the view issued it. The path includes the query, and body stays empty for a get.
struct SentRequest {
    std::string key, path;
    std::optional<boost::json::value> body{};
};

// Stands in for the network, the clocks and the user interface. Requests are only recorded; a
// result exists once the test calls answer(), and time moves when the test changes clock, wall_ms
// or seconds. What happens between two frames is thus entirely up to the test.
class ScriptedForumHost final : public ForumHost {
public:
    Store& store() override { return store_; }
    const std::unordered_map<std::string, ForumView>& forum_views() const override { return views; }
    void get(std::string_view key, std::string path) override {
        sent.push_back({std::string(key), std::move(path)});
        // The key stays in flight until answer() removes it, so a request can be left pending over
        // several frames.
        flying.insert(std::string(key));
    }
    void post(std::string_view key, std::string path, boost::json::value body) override {
        sent.push_back({std::string(key), std::move(path), std::move(body)});
        flying.insert(std::string(key));
    }
    // Looks without consuming, which lets a test check that the view threw an answer away.
    bool has_result(std::string_view key) const override { return answers.contains(std::string(key)); }
    std::optional<Answer> take_result(std::string_view key) override {
        const auto at = answers.find(std::string(key));
        if (at == answers.end()) return std::nullopt;
        // Moved out before the erase, which destroys the stored entry. A result can be taken once;
        // a second call gives nullopt.
        Answer answer = std::move(at->second);
        answers.erase(at);
        return answer;
    }
    bool in_flight(std::string_view key) const override { return flying.contains(std::string(key)); }
    void open_channel(std::optional<Id>, Id channel) override { opened.push_back(channel); }
    void error_toast(std::string text) override { toasts.push_back(std::move(text)); }
    ForumClock::time_point now() const override { return clock; }
    // Redraw wishes are ignored because the tests run each frame themselves.
    void redraw_at(ForumClock::time_point) override {}
    std::uint64_t pass() const override { return 1; }
    const std::vector<std::string>& forum_setup_hidden() const override { return hidden; }
    void hide_forum_setup(Id forum) override {
        // A forum already listed is not added again, so repeated calls leave one entry.
        if (std::ranges::find(hidden, std::to_string(forum.get())) == hidden.end()) hidden.push_back(std::to_string(forum.get()));
    }
    void open_channel_settings(Id channel, ChecklistAction step) override { settings_opened.emplace_back(channel, step); }
    void focus_search_box() override { ++search_focused; }
    // Three separate clocks: now() times the search delay, now_ms() is wall time for a forum's
    // age, and input_time() counts the seconds since the checklist was completed.
    std::int64_t now_ms() const override { return wall_ms; }
    double input_time() const override { return seconds; }
    void redraw_after_seconds(double) override {}
    void store_forum_view(Id forum, std::optional<ForumView> view) override {
        // Keyed by the decimal forum id, the form effective_view looks up. Storing nullopt removes
        // the entry, which brings back the channel's defaults.
        if (view) views[std::to_string(forum.get())] = *view;
        else views.erase(std::to_string(forum.get()));
    }

    // The service answers a request.
    void answer(const std::string& key, Answer value) {
        // Leaves flight before the result appears, so a key is not pending and answered at once.
        // An answer not yet taken is replaced by a later one.
        flying.erase(key);
        answers.insert_or_assign(key, std::move(value));
    }

    Store store_;
    std::unordered_map<std::string, ForumView> views;
    std::vector<SentRequest> sent;
    std::set<std::string> flying;
    std::map<std::string, Answer> answers;
    std::vector<Id> opened;
    std::vector<std::string> toasts;
    ForumClock::time_point clock{};
    std::vector<std::string> hidden;
    std::vector<std::pair<Id, ChecklistAction>> settings_opened;
    int search_focused = 0;
    std::int64_t wall_ms = 1797598800000;  // 2026-12-18 13:00 UTC
    double seconds = 0;
};

// A page of the thread search: post ids from `first`, and has_more.
boost::json::value page(std::uint64_t first, std::size_t count, bool has_more, Id forum = Id(50)) {
    // Both arrays run in step: a post's first message has the same id as its thread. Ids are
    // written as strings, so page(1000, 25, true) yields "1000" to "1024".
    boost::json::array threads, messages;
    for (std::uint64_t id = first; id < first + count; ++id) {
        threads.push_back(boost::json::object{{"id", std::to_string(id)}, {"type", 11},
                                              {"parent_id", std::to_string(forum.get())}, {"name", "post"}});
        messages.push_back(boost::json::object{{"id", std::to_string(id)}, {"channel_id", std::to_string(id)},
                                               {"content", "first"}, {"type", 0}});
    }
    return boost::json::object{{"threads", threads}, {"first_messages", messages}, {"has_more", has_more}};
}

// Type 15 is a forum; the tests pass 16 for a media channel.
discord::model::Channel forum_channel(std::uint64_t id, std::uint8_t type = 15) {
    discord::model::Channel channel;
    channel.id = Id(id);
    channel.type = static_cast<discord::model::ChannelType>(type);
    channel.name = "forum";
    return channel;
}

class ForumViewTest : public ::testing::Test {
protected:
    // Runs one frame without drawing. The asked requests stand for what the user did in it and are
    // handled by end_frame. If begin_frame returns nothing, as after a post was made, end_frame is
    // skipped and the requests are dropped.
    std::optional<ForumFrame> frame(const discord::model::Channel& forum, const ForumRequests& asked = {}) {
        auto built = begin_frame(state, host, forum);
        if (built) end_frame(state, host, forum, asked);
        return built;
    }
    std::vector<std::string> paths_containing(std::string_view part) const {
        std::vector<std::string> out;
        for (const auto& request : host.sent)
            if (request.path.find(part) != std::string::npos) out.push_back(request.path);
        return out;
    }
    ScriptedForumHost host;
    ForumState state;
    // Id 50 matches the default parent in page(). Tests may change this channel before or between
    // frames.
    discord::model::Channel forum = forum_channel(50);
};

TEST_F(ForumViewTest, ActivePagesFollowUntilTwoHundred) {
    frame(forum);
    ASSERT_EQ(host.sent.size(), 2u) << "the first archived and active pages";
    EXPECT_EQ(host.sent[0].path,
              "/channels/50/threads/search?archived=true&sort_by=last_message_time&sort_order=desc&limit=25"
              "&tag_setting=match_some&offset=0");
    // The bound of 10 stops the loop if paging fails to end; the expected end is after 8 pages, 8
    // * 25 = 200, when active_key is empty.
    for (std::uint64_t n = 0; n < 10 && state.active_key; ++n) {
        // Pages start at 1000, 1025, 1050 and so on. They must not overlap, since a page without
        // new posts ends the paging early.
        host.answer(*state.active_key, page(1000 + n * 25, 25, true));
        frame(forum);
    }
    const auto active = paths_containing("archived=false");
    ASSERT_EQ(active.size(), 8u);
    // Offsets count the posts already asked for, so they run from 0 to 175.
    for (std::size_t i = 0; i < active.size(); ++i)
        EXPECT_NE(active[i].find("&offset=" + std::to_string(i * 25)), std::string::npos) << active[i];
    EXPECT_EQ(state.active_posts.size(), 200u);
    EXPECT_FALSE(state.active_key) << "no page after the one that reached 200";
    EXPECT_EQ(state.first_messages.size(), 200u);
}

TEST_F(ForumViewTest, APageOfKnownPostsEndsActivePaging) {
    frame(forum);
    host.answer(*state.active_key, page(1000, 25, true));
    frame(forum);
    // The same 25 ids again, still claiming has_more. Since nothing new arrives, the total could
    // never reach 200, and trusting has_more alone would request pages forever.
    host.answer(*state.active_key, page(1000, 25, true));
    frame(forum);
    EXPECT_FALSE(state.active_key);
    EXPECT_EQ(state.active_posts.size(), 25u);
}

TEST_F(ForumViewTest, FailedPagesShowTheirErrorUntilAReload) {
    frame(forum);
    host.answer(*state.active_key, std::unexpected(std::string("Missing Access")));
    frame(forum);
    EXPECT_EQ(state.load_error, "Missing Access") << "a failed active page is shown, not only logged";
    // The later failure replaces the earlier message; there is one load_error for both lists.
    host.answer(*state.archived_key, std::unexpected(std::string("Server error")));
    frame(forum);
    EXPECT_EQ(state.load_error, "Server error");
    EXPECT_FALSE(state.archived_has_more);
    // A reload clears the error and requests both lists again, which makes both keys valid to
    // dereference below.
    frame(forum, {.reload = true});
    EXPECT_FALSE(state.load_error);
    EXPECT_TRUE(state.active_key && state.archived_key);

    // The active page fails, then the archived one comes: the failure stays shown.
    host.answer(*state.active_key, std::unexpected(std::string("Missing Access")));
    frame(forum);
    // Success on one list must not clear the other list's failure.
    host.answer(*state.archived_key, page(5000, 3, false));
    frame(forum);
    EXPECT_EQ(state.archived_posts.size(), 3u);
    EXPECT_EQ(state.load_error, "Missing Access") << "posts that did not come are still said to be missing";
    frame(forum, {.reload = true});
    host.answer(*state.active_key, page(6000, 2, false));
    host.answer(*state.archived_key, page(7000, 2, false));
    frame(forum);
    EXPECT_FALSE(state.load_error) << "both lists came on the reload";
}

TEST_F(ForumViewTest, ArchivedPagesComeOneAtATime) {
    frame(forum);
    host.answer(*state.archived_key, page(500, 25, true));
    frame(forum);
    EXPECT_EQ(state.archived_posts.size(), 25u);
    EXPECT_TRUE(state.archived_has_more);
    EXPECT_FALSE(state.archived_key) << "the next archived page waits to be asked for";
    // The next offset is the number of archived posts held, here 25. Ids 525 to 534 then bring the
    // list to 35.
    frame(forum, {.load_more = true});
    ASSERT_TRUE(state.archived_key);
    EXPECT_NE(host.sent.back().path.find("archived=true"), std::string::npos);
    EXPECT_NE(host.sent.back().path.find("&offset=25"), std::string::npos);
    host.answer(*state.archived_key, page(525, 10, false));
    frame(forum);
    EXPECT_EQ(state.archived_posts.size(), 35u) << "a later page adds to the list";
}

TEST_F(ForumViewTest, OneSearch300MsAfterTheLastChange) {
    frame(forum);
    const std::size_t before = host.sent.size();
    // Every change restarts the delay. The texts are seen at 0, 100 and 200 ms, and the loop
    // leaves the clock at 300.
    for (const char* text : {"a", "ab", "abc"}) {
        state.search_text = text;
        frame(forum);
        host.clock += 100ms;
        frame(forum);
    }
    EXPECT_EQ(host.sent.size(), before) << "nothing while typing";
    // Now at 499 ms, which is 299 after "abc" was seen; the next millisecond completes the 300.
    host.clock += 199ms;
    frame(forum);
    EXPECT_EQ(host.sent.size(), before);
    host.clock += 1ms;
    frame(forum);
    ASSERT_EQ(host.sent.size(), before + 1);
    EXPECT_EQ(host.sent.back().path, "/channels/50/threads/search?name=abc&tag_setting=match_some");
    // The answer claims more results, yet the request count checked at the end is still before +
    // 1: search results are not paged.
    host.answer(*state.search_key, page(900, 2, true));
    frame(forum);
    ASSERT_TRUE(state.search && state.search->results);
    EXPECT_EQ(*state.search->results, (std::vector<Id>{Id(900), Id(901)}));

    for (const char* text : {"", " \t "}) {
        state.search_text = text;
        frame(forum);
        // Well past the delay, so a blank text that did count as a search would have been sent by
        // now.
        host.clock += 1s;
        frame(forum);
        EXPECT_FALSE(state.search) << "'" << text << "' is no search";
    }
    EXPECT_EQ(host.sent.size(), before + 1);
}

TEST_F(ForumViewTest, SearchTextIsFormEncoded) {
    EXPECT_EQ(form_encode("a b*c-d.e_f"), "a+b*c-d.e_f");
    // Encoding works on UTF-8 bytes: ç is C3 A7 and becomes two escapes. The percent sign itself
    // must be escaped too.
    EXPECT_EQ(form_encode("50%&x=ç"), "50%25%26x%3D%C3%A7");
}

TEST_F(ForumViewTest, CreatingAPost) {
    forum.default_auto_archive_duration = 1440;
    frame(forum);
    // The surrounding white space here and in the title is there to be trimmed from the request.
    state.draft = ForumPostDraft{.content = "  body text \n", .tags = {Id(7), Id(9)}};
    state.search_text = "  My post ";
    frame(forum, {.submit_post = true});
    ASSERT_EQ(host.sent.back().key, kCreateKey);
    EXPECT_EQ(host.sent.back().path, "/channels/50/threads");
    // The comparison is on text, so it also fixes the order of the fields, which Boost.JSON keeps
    // as inserted. Tag ids go out as strings, the archive duration as a number.
    EXPECT_EQ(boost::json::serialize(*host.sent.back().body),
              R"({"name":"My post","auto_archive_duration":1440,"applied_tags":["7","9"],"message":{"content":"body text"}})");
    EXPECT_TRUE(frame(forum)->create_in_flight);

    host.answer(std::string(kCreateKey), std::unexpected(std::string("Missing Permissions")));
    frame(forum);
    EXPECT_EQ(host.toasts, std::vector<std::string>{"Couldn't create the post: Missing Permissions"});
    EXPECT_TRUE(state.draft) << "a failed post keeps the draft";
    // Trimming applies to the request only; what the user typed is kept as it was for another try.
    EXPECT_EQ(state.search_text, "  My post ");

    frame(forum, {.submit_post = true});
    // The leading plus checks that the new id goes through the same lenient reading as
    // read_post_id.
    host.answer(std::string(kCreateKey), boost::json::parse(R"({"id":"+777","type":11,"parent_id":"50","name":"My post"})"));
    EXPECT_FALSE(frame(forum)) << "nothing more is drawn the frame a post was made";
    EXPECT_EQ(host.opened, std::vector<Id>{Id(777)});
    EXPECT_TRUE(host.store_.joined_threads.contains(Id(777)));
    // With no channel_id the next frame treats the forum as newly entered, which is why two first
    // pages are requested below.
    EXPECT_FALSE(state.channel_id);
    EXPECT_FALSE(state.draft);

    const std::size_t before = host.sent.size();
    frame(forum);
    EXPECT_EQ(host.sent.size(), before + 2) << "the forum loads afresh";
}

TEST_F(ForumViewTest, ACreatedPostWithoutAnIdOpensNothing) {
    frame(forum);
    state.draft = ForumPostDraft{};
    state.search_text = "t";
    frame(forum, {.submit_post = true});
    // The post was made, so the state is still reset, but without an id there is no thread to
    // open.
    host.answer(std::string(kCreateKey), boost::json::parse(R"({"name":"t"})"));
    EXPECT_FALSE(frame(forum));
    EXPECT_TRUE(host.opened.empty());
    EXPECT_FALSE(state.channel_id);
}

TEST_F(ForumViewTest, BackToAForumDropsItsOldAnswers) {
    const auto b = forum_channel(60);
    frame(forum);
    // Copied, because switching forums replaces the state that holds the key.
    const std::string first_active = *state.active_key;
    frame(b);
    host.answer(first_active, page(1000, 25, true));
    frame(b);
    EXPECT_TRUE(state.active_posts.empty()) << "an answer for A is not B's";
    EXPECT_FALSE(host.has_result(first_active)) << "and is thrown away unread";
    frame(forum);
    EXPECT_EQ(state.channel_id, forum.id);
    EXPECT_TRUE(state.active_posts.empty());
    // A new visit gets a new key even for the same forum. With a reused key, a late answer from
    // the first visit would be taken for the current one.
    EXPECT_NE(*state.active_key, first_active) << "A loads afresh";
}

TEST_F(ForumViewTest, TagsAndMatchingReload) {
    frame(forum);
    frame(forum, {.toggle_tag = Id(7)});
    EXPECT_EQ(state.tag_filter, std::vector<Id>{Id(7)});
    EXPECT_NE(host.sent.back().path.find("&tag=7"), std::string::npos);
    const std::size_t before = host.sent.size();
    // Changed behind the state's back, as a stored choice would be; the next frame has to notice
    // that the lists were loaded with other matching.
    host.views["50"].match_all = true;
    frame(forum);
    EXPECT_EQ(host.sent.size(), before + 2) << "the tag matching is part of the request";
    EXPECT_NE(host.sent.back().path.find("tag_setting=match_all"), std::string::npos);
    // Toggling a tag already in the filter takes it out.
    frame(forum, {.toggle_tag = Id(7)});
    EXPECT_TRUE(state.tag_filter.empty());
}

TEST(ForumEffectiveView, StoredChoicesOverTheChannelsDefaults) {
    auto channel = forum_channel(50);
    // As the first expectation shows, sort order 1 means by creation and layout 2 means gallery.
    channel.default_sort_order = 1;
    channel.default_forum_layout = 2;
    channel.default_tag_setting = "match_all";
    std::unordered_map<std::string, ForumView> views;
    EXPECT_EQ(effective_view(views, channel), (EffectiveView{true, true, true}));
    // A stored false must override a default of true, while nullopt leaves the default in force.
    // Testing a stored value for truth alone would mix the two up.
    views["50"] = {.by_creation = false, .gallery = std::nullopt, .match_all = false};
    EXPECT_EQ(effective_view(views, channel), (EffectiveView{false, true, false})) << "a null value falls back";
    views["50"].gallery = false;
    EXPECT_FALSE(effective_view(views, channel).gallery);
    auto media = forum_channel(50, 16);
    EXPECT_TRUE(effective_view(views, media).gallery) << "a media channel is always a gallery";
}

// Ids may come as strings or numbers. A negative number, trailing letters or an empty string give
// no id rather than a partial one.
TEST(ForumPostIds, ReadForms) {
    EXPECT_EQ(read_post_id(boost::json::value("123")), Id(123));
    EXPECT_EQ(read_post_id(boost::json::value("+123")), Id(123));
    EXPECT_EQ(read_post_id(boost::json::value(123)), Id(123));
    EXPECT_FALSE(read_post_id(boost::json::value(-1)));
    EXPECT_FALSE(read_post_id(boost::json::value("12a")));
    EXPECT_FALSE(read_post_id(boost::json::value("")));
}

// The snowflake of a moment.
Id id_at(std::int64_t ms) { return Id(static_cast<std::uint64_t>(ms - 1420070400000) << 22); }

// Permissions are decimal text holding a bit set, the form in which the service sends them.
discord::model::Role role(std::uint64_t id, std::string permissions, int position = 0) {
    discord::model::Role r;
    r.id = Id(id);
    r.name = "role" + std::to_string(id);
    r.permissions = std::move(permissions);
    r.position = position;
    return r;
}

discord::model::PermissionOverwrite overwrite(std::uint64_t id, std::string allow, std::string deny) {
    // The 0 marks the overwrite as one for a role, not for a member.
    return {Id(id), boost::json::value(0), std::move(allow), std::move(deny)};
}

TEST(ForumChecklist, WhichRolesMayPost) {
    auto forum = forum_channel(50);
    // The everyone role shares its id with the guild, so an overwrite for 5 applies to everyone.
    forum.guild_id = Id(5);
    const struct {
        std::vector<discord::model::PermissionOverwrite> overwrites;
        std::string everyone, own;
        bool hidden_from_everyone, can_post;
    } cases[] = {
        {{}, "2048", "0", false, true},                                          // Send Messages for everyone
        {{overwrite(5, "0", "2048")}, "2048", "0", false, false},                // the forum takes it away
        {{overwrite(5, "0", "2048"), overwrite(9, "2048", "0")}, "2048", "0", false, true},  // the role's own gives it back
        {{overwrite(5, "0", "3072")}, "3072", "0", true, false},                 // hidden: View Channel needed too
        {{overwrite(5, "0", "3072"), overwrite(9, "3072", "0")}, "0", "0", true, true},
        {{overwrite(5, "0", "3072")}, "0", "8", true, true},                     // Administrator
        {{overwrite(5, "0", "2048")}, "2048", "junk", false, false},             // an unreadable text adds nothing
    };
    for (const auto& c : cases) {
        forum.permission_overwrites = c.overwrites;
        // Sending is enough in a visible forum. Once everyone is denied the view, a role needs
        // both bits: 1024 + 2048 = 3072.
        const std::uint64_t mask = kSendMessagesBit | (role_denies_view(forum, Id(5)) ? kViewChannel : 0);
        EXPECT_EQ(role_denies_view(forum, Id(5)), c.hidden_from_everyone);
        const std::uint64_t everyone = std::stoull(c.everyone);
        // Role 9 is judged with everyone's bits plus its own, then everyone's overwrite, then its
        // own. In the third case 2048 is removed by the overwrite for 5 and given back by the one
        // for 9, so the role may post.
        EXPECT_EQ(role_can_post(role(9, c.own), forum, everyone, mask), c.can_post) << c.everyone << " " << c.own;
    }
}

// Sets up a guild where the user may do everything and the forum is new, so the checklist is shown
// unless a test changes that.
class ForumChecklistTest : public ForumViewTest {
protected:
    ForumChecklistTest() {
        Store& store = host.store_;
        discord::model::User me;
        me.id = Id(1000);
        store.me = me;
        discord::model::Guild guild;
        guild.id = Id(5);
        guild.owner_id = me.id;  // every permission is mine
        // Everyone may send messages, so the permissions step starts out done; role 9 adds nothing
        // of its own.
        guild.roles = {role(5, "2048"), role(9, "0", 3)};
        store.guilds.emplace(guild.id, guild);
        // A snowflake id carries its creation time, so this id makes the forum one hour old. It
        // replaces id 50, and page() must then be given the parent explicitly.
        forum = forum_channel(id_at(host.wall_ms - 3'600'000).get());
        forum.guild_id = Id(5);
    }
};

TEST_F(ForumChecklistTest, ShownForNewForumsOnly) {
    // Each call runs a whole frame and returns that frame's checklist.
    const auto items = [&] { return frame(forum)->checklist; };
    ASSERT_TRUE(items());
    EXPECT_EQ(items()->size(), 5u);
    EXPECT_TRUE((*items())[0].done) << "everyone may post";
    EXPECT_EQ((*items())[0].roles, (std::vector<RoleChip>{{"@everyone", 0}}));
    EXPECT_FALSE((*items())[2].done) << "no tags yet";

    auto old = forum_channel(id_at(host.wall_ms - 16ll * 86'400'000).get());
    old.guild_id = Id(5);
    EXPECT_FALSE(frame(old)->checklist) << "16 days old";
    // Same id and therefore the same age as the new forum, so the type alone hides the list.
    auto media = forum_channel(forum.id.get(), 16);
    media.guild_id = Id(5);
    EXPECT_FALSE(frame(media)->checklist);
}

TEST_F(ForumChecklistTest, OtherRolesOnlyWarn) {
    // Everyone loses Send Messages and role 9 gets it back. Someone can post, but not everyone, so
    // the step warns instead of counting as done.
    forum.permission_overwrites = {overwrite(5, "0", "2048"), overwrite(9, "2048", "0")};
    const auto items = frame(forum)->checklist;
    ASSERT_TRUE(items);
    EXPECT_TRUE((*items)[0].warn);
    EXPECT_FALSE((*items)[0].done);
    EXPECT_EQ((*items)[0].roles, (std::vector<RoleChip>{{"role9", 0}}));
}

TEST_F(ForumChecklistTest, HidesAMinuteAfterCompletionAndForGood) {
    // Guidelines, tags and reaction are filled in here, permissions are already done, and the one
    // active post below completes the last step.
    forum.topic = "Be nice";
    forum.available_tags = {discord::model::ForumTag{Id(1), "t", false, std::nullopt, std::nullopt}};
    forum.default_reaction_emoji = discord::model::DefaultReaction{std::nullopt, "\U0001F980"};
    frame(forum);
    host.answer(*state.active_key, page(1000, 1, false, forum.id));
    // Does not use frame(), because update_checklist has to run between begin_frame and end_frame
    // and hand its requests on to the latter.
    const auto step = [&](double at) {
        host.seconds = at;
        auto built = begin_frame(state, host, forum);
        ForumRequests out;
        update_checklist(state, host, forum, *built, out);
        end_frame(state, host, forum, out);
    };
    step(10);
    EXPECT_EQ(state.checklist_done_at, 10.0);
    // 69.9 - 10 is 59.9 seconds, just short of the minute; at 70 it is full.
    step(69.9);
    EXPECT_TRUE(host.hidden.empty());
    step(70);
    step(71);
    EXPECT_EQ(host.hidden, std::vector<std::string>{std::to_string(forum.id.get())}) << "written once";
    // The stored hidden list keeps it away, although every step is still done.
    EXPECT_FALSE(frame(forum)->checklist);
}

TEST_F(ForumChecklistTest, FirstPostFocusesTheBoxOthersOpenSettings) {
    // Handled inside the forum, as the search box is where a post's title is typed; the other
    // steps lead to the channel settings.
    frame(forum, {.checklist_action = static_cast<std::uint8_t>(ChecklistAction::first_post)});
    EXPECT_EQ(host.search_focused, 1);
    EXPECT_TRUE(host.settings_opened.empty());
    for (const auto step : {ChecklistAction::permissions, ChecklistAction::guidelines, ChecklistAction::tags,
                            ChecklistAction::reaction})
        frame(forum, {.checklist_action = static_cast<std::uint8_t>(step)});
    EXPECT_EQ(host.settings_opened, (std::vector<std::pair<Id, ChecklistAction>>{
                                        {forum.id, ChecklistAction::permissions},
                                        {forum.id, ChecklistAction::guidelines},
                                        {forum.id, ChecklistAction::tags},
                                        {forum.id, ChecklistAction::reaction}}));
}

}  // namespace
}  // namespace kestrava::forum
