// The queued actions and what the window does with the answers of its calls.

#include "server_settings/tests/settings_fixture.hpp"

#include <tuple>
#include <utility>

#include "discord/model/channel.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/server_lists.hpp"

namespace settings_test {
namespace {

// Drives the server and channel settings windows from queued action to stored result. A test
// queues an action with act, reads the requests it caused with sent, answers under the request's
// key and runs a frame so the window takes the answer in. The draft, the store and the toasts then
// show what came of it. The fixtures drop the calls made on opening, so request counts cover the
// tested action alone. The last tests call the overwrite rules directly.
class ServerActions : public SettingsWindow {
protected:
    // Permissions are set before the window opens, and the last call discards what the opening
    // itself requested. Without it, the size checks on sent would count those calls too.
    void SetUp() override {
        set_permissions(kManageGuild | kManageRoles | 0x40000000);
        kestrava::app::open_server_settings(*app, Id(kGuild));
        frame();
        sent();
    }
    // The file chooser hands back these files at once, as the desktop would later.
    void choose(std::vector<std::filesystem::path> files) {
        // The lambda keeps its own copy of the list, so it outlives this call. It runs the
        // callback before returning true, so the files are already handled when the action ends.
        // Call choose before queuing the action that asks for files.
        app->server_settings().file_chooser = [files](const ss::FileAsk&, ss::FilesChosen chosen) {
            chosen(files);
            return true;
        };
    }
};

TEST_F(ServerActions, EmojiUploadsOneRequestPerReadableFile) {
    // The failing file stands in the middle on purpose: its refusal must not stop the one after
    // it. It begins like a GIF and holds 6 + 300 * 1024 = 307206 bytes.
    choose({write_file("my emoji!.png", png_bytes()),
            write_file("huge.gif", "GIF89a" + std::string(300 * 1024, '\0')),
            write_file("a.png", png_bytes())});
    act(ss::act::UploadEmoji{});
    frame();
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.method, backend::HttpMethod::post);
        EXPECT_EQ(r.path, "/guilds/10/emojis");
    }
    // The name comes from the file name without its extension. In "my emoji!" the space and the
    // exclamation mark each become an underscore, and "a" is filled up to two characters.
    EXPECT_EQ(requests[0].body->at("name"), "my_emoji_");
    EXPECT_EQ(requests[1].body->at("name"), "a_");
    EXPECT_TRUE(requests[0].body->at("image").as_string().starts_with("data:image/png;base64,"));
    EXPECT_EQ(requests[0].body->at("roles"), boost::json::array{});
    // One toast for the one file that was not sent. The two uploads are still unanswered here and
    // have nothing to report.
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_TRUE(toasts()[0].is_error);
    EXPECT_TRUE(toasts()[0].text.starts_with("huge.gif: ")) << toasts()[0].text;
}

TEST_F(ServerActions, EmojiNames) {
    // Names end up between 2 and 32 characters long: the empty text is filled to "__", and 40
    // letters are cut to 32.
    EXPECT_EQ(ss::emoji_name_from_text("my emoji!"), "my_emoji_");
    EXPECT_EQ(ss::emoji_name_from_text("a"), "a_");
    EXPECT_EQ(ss::emoji_name_from_text(""), "__");
    EXPECT_EQ(ss::emoji_name_from_text(std::string(40, 'x')), std::string(32, 'x'));
    // The crab is one character but four bytes in UTF-8, so replacing byte by byte would give four
    // underscores.
    EXPECT_EQ(ss::emoji_name_from_text("crab🦀"), "crab_") << "one character, one underscore";
}

TEST_F(ServerActions, AChosenIconWaitsForTheSave) {
    choose({write_file("icon.png", png_bytes())});
    act(ss::act::PickIcon{});
    frame();
    EXPECT_TRUE(sent().empty()) << "nothing is sent before Save";
    // get_if gives null when the edit holds another alternative, so the check below must stop the
    // test before set is read.
    const auto* set = std::get_if<ss::IconEdit::Set>(&draft().icon_edit.value);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->preview_key.starts_with("bytes://ss-icon-"));
}

TEST_F(ServerActions, ACreatedRoleOpensWithNothingUnsaved) {
    draft().page = ss::kRoles;
    // The role list has to be in the results before the role is created, or there would be no
    // cached list to join. It starts with one role, hence the two expected at the end.
    answer_json("ss:roles:10", R"([{"id":"10","name":"@everyone","position":0}])");
    act(ss::act::CreateRole{});
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/guilds/10/roles");
    EXPECT_EQ(*requests[0].body, boost::json::parse(R"({"name":"new role","color":0})"));
    // The answer differs from the request on purpose: colour 0 was sent and 15158332 comes back.
    // That is 0xE74C3C, so the colour text below proves that the form is filled from the answer.
    answer_json(requests[0].key, R"({"id":"77","name":"new role","color":15158332,"permissions":"1024","position":1})");
    frame();
    EXPECT_EQ(draft().selected_role, Id(77));
    ASSERT_TRUE(draft().role_form);
    // A newly opened form must hold the same values as its saved copy, otherwise the window would
    // warn about changes nobody made.
    EXPECT_FALSE(ss::draft_changed(draft()));
    EXPECT_EQ(draft().role_color_text, "#E74C3C");
    EXPECT_EQ(draft().role_form->saved.permissions, 1024u);
    EXPECT_EQ((*app->result("ss:roles:10"))->as_array().size(), 2u) << "the created role joins the cached list";
}

TEST_F(ServerActions, RefusalsBecomeOneToastEach) {
    // The toast depends on the call's kind and on the refusal. Normally the kind's words and the
    // refusal's message are joined by a colon. Code 60003 on a server deletion adds the hint in
    // brackets, and status 429 on a tag save replaces the whole text.
    const struct {
        ss::PendingKind kind;
        kestrava::app::RequestResult refusal;
        std::string toast;
    } cases[] = {
        {ss::PendingKind(ss::PendingKind::DeleteServer), refusal("Two factor is required for this operation", 401, 60003),
         "Couldn't delete the server: Two factor is required for this operation (Discord wants your two-factor code for "
         "this; delete the server on https://discord.com instead.)"},
        {ss::PendingKind(ss::PendingKind::DeleteServer), refusal("Missing Permissions", 403, 50013),
         "Couldn't delete the server: Missing Permissions"},
        {ss::PendingKind(ss::PendingKind::TagSave), refusal("You are being rate limited.", 429),
         "Too many server tag updates. Please try again later."},
        {ss::PendingKind(ss::PendingKind::RoleSave), refusal("Missing Access", 403, 50001), "Couldn't save the role: Missing Access"},
    };
    for (const auto& c : cases) {
        // The pending call is entered by hand, so no request is needed. Its key must match the one
        // answered below, which is how the refusal finds its kind.
        draft().pending.push_back({.key = "ss:act:test", .kind = c.kind});
        answer("ss:act:test", c.refusal);
        frame();
        ASSERT_FALSE(toasts().empty());
        // The newest toast is the one compared, as those of earlier rounds may still be in the
        // list.
        EXPECT_EQ(toasts().back().text, c.toast);
        EXPECT_TRUE(toasts().back().is_error);
        // A refused call must leave the pending list too. The next round uses the same key again
        // and has to find only its own entry.
        EXPECT_TRUE(draft().pending.empty());
    }
}

TEST_F(ServerActions, ADeletedServerClosesTheWindowThatFrame) {
    act(ss::act::DeleteServer{});
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, backend::HttpMethod::del);
    EXPECT_EQ(requests[0].path, "/guilds/10");
    // A null body counts as success here; the deletion has nothing to hand back.
    answer(requests[0].key, boost::json::value(nullptr));
    frame();
    // The single frame above both takes the answer and closes the window. The toast is read from
    // the app afterwards, so it must not go away with the window.
    EXPECT_FALSE(open());
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back().text, "Server deleted.");
    EXPECT_FALSE(toasts().back().is_error);
}

TEST_F(ServerActions, AnswersOfAReplacedWindowAreThrownAwayAsTheyArrive) {
    act(ss::act::CreateRole{});
    // The key is kept from before the reopening, because the late answer below still arrives under
    // it.
    const auto key = sent().at(0).key;
    kestrava::app::open_server_settings(*app, Id(kGuild));  // a fresh window drops the old one's calls
    answer_json(key, R"({"id":"77","name":"new role"})");
    frame();
    EXPECT_EQ(app->result(key), nullptr) << "the dropped call's answer does not stay in the results";
    // A dropped key is forgotten once its answer has come, so the list does not grow with every
    // reopened window.
    EXPECT_TRUE(app->server_settings().dropped_keys.empty());
    // The answer carried role 77, and the new window must not select a role that its predecessor
    // asked for.
    EXPECT_FALSE(draft().selected_role);
}

TEST_F(ServerActions, InviteCodesGoIntoThePathAsOneSegment) {
    act(ss::act::RevokeInvite{.code = "abc-DEF_1", .list_key = "ss:invites:10"});
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/invites/abc-DEF_1");
    // Each of these would change the path's meaning: a slash or ".." leads to another path, "?"
    // starts a query and "#" a fragment. Such a code sends no request at all instead of an escaped
    // one.
    for (const std::string bad : {"../guilds/10", "a/b", "a?b", "a#b", ".."}) {
        act(ss::act::RevokeInvite{.code = bad, .list_key = "ss:invites:10"});
        EXPECT_TRUE(sent().empty()) << bad;
    }
    // The helper itself escapes: a space becomes %20 and a plus sign %2B.
    EXPECT_EQ(ss::path_segment("a b+c"), "a%20b%2Bc");
}

TEST_F(ServerActions, SelectPageAndCloseRespectUnsavedChanges) {
    // Loads the form first, since the next line reaches into server_form and needs it to be there.
    load_server_form();
    draft().server_form->edit.name = "changed";
    act(ss::act::SelectPage{.page = ss::kRoles});
    EXPECT_EQ(draft().page, ss::kServerProfile);
    EXPECT_EQ(draft().unsaved_warning_at, 0.0);
    act(ss::act::Close{});
    EXPECT_FALSE(draft().close_requested);
    // Dropping the edit removes what held the page back. From here on a refused switch can only be
    // due to the page itself.
    draft().reset();
    act(ss::act::SelectPage{.page = 14});
    EXPECT_EQ(draft().page, ss::kServerProfile) << "Bans is not visible";
    act(ss::act::SelectPage{.page = ss::kRoles});
    EXPECT_EQ(draft().page, ss::kRoles);
}

TEST_F(ServerActions, EscapeClosesTheInnermostThingFirst) {
    // Four things are open at once, and each call may close just one. The checks between the calls
    // fix the order: dialog, colour picker, tag page, emoji name.
    ss::Actions actions;
    draft().dialog_slot = ss::DeleteServerConfirm{};
    draft().role_colour_pick = ss::ColourPick{};
    draft().tag_page_flags[1] = 1;
    draft().emoji_rename = std::pair{Id(5), std::string("x")};
    ss::on_escape(draft(), actions);
    EXPECT_FALSE(draft().dialog_slot);
    EXPECT_TRUE(draft().role_colour_pick) << "the dialog first";
    ss::on_escape(draft(), actions);
    EXPECT_FALSE(draft().role_colour_pick) << "then the colour picker";
    ss::on_escape(draft(), actions);
    EXPECT_EQ(draft().tag_page_flags[1], 0);
    ss::on_escape(draft(), actions);
    EXPECT_FALSE(draft().emoji_rename);
    // The four closings change the draft directly and queue nothing. Only the fifth call, with
    // nothing left to close, queues Close.
    EXPECT_TRUE(actions.empty());
    ss::on_escape(draft(), actions);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ss::act::Close>(actions[0]));
}

class ChannelActions : public SettingsWindow {
protected:
    void SetUp() override {
        set_permissions(kManageChannels | kManageRoles | kViewChannel);
        kestrava::app::open_channel_settings(*app, Id(kText));
        frame();
        sent();
    }
    // Replaces the channel's whole overwrite list in the store and makes no request, so tests can
    // set a starting state without disturbing sent.
    void set_overwrites(std::uint64_t channel, std::vector<discord::model::PermissionOverwrite> list) {
        app->store().channels[Id(channel)].permission_overwrites = std::move(list);
    }
};

TEST_F(ChannelActions, MakingPrivateMovesOnlyViewChannel) {
    constexpr std::uint64_t kSend = 0x800;
    // Allow starts as 1024 + 2048 = 3072 and deny as 64. Going private takes 1024 out of allow and
    // adds it to deny, giving 2048 and 1088. The other bits must stay as they were.
    set_overwrites(kText, {{.id = Id(kGuild), .type = 0, .allow = std::to_string(kViewChannel | kSend), .deny = "64"}});
    act(ss::act::SetPrivate{.make_private = true});
    auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, backend::HttpMethod::put);
    // The overwrite belongs to id 10, the server's own id, which Discord also gives to the
    // @everyone role.
    EXPECT_EQ(requests[0].path, "/channels/11/permissions/10");
    EXPECT_EQ(*requests[0].body, boost::json::parse(R"({"type":0,"allow":"2048","deny":"1088"})"));
    answer(requests[0].key, boost::json::value(nullptr));
    frame();
    // The answer was null, so the stored masks can only come from what was sent.
    const auto& stored = app->store().channels.at(Id(kText)).permission_overwrites.at(0);
    EXPECT_EQ(stored.allow, "2048");
    EXPECT_EQ(stored.deny, "1088");
}

TEST_F(ChannelActions, SyncSendsTheCategoryOverwritesAndNeedsACategory) {
    // The second overwrite is stored untidily on purpose. The request must carry "member" as 1,
    // "+007" as "7" and the unreadable "junk" as "0".
    set_overwrites(kCategory, {{.id = Id(kGuild), .type = 0, .allow = "0", .deny = "1024"},
                               {.id = Id(kMe), .type = "member", .allow = "+007", .deny = "junk"}});
    act(ss::act::SyncWithCategory{});
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/channels/11");
    EXPECT_EQ(*requests[0].body, boost::json::parse(R"({"permission_overwrites":[{"id":"10","type":0,"allow":"0","deny":"1024"},
        {"id":"1000","type":1,"allow":"7","deny":"0"}]})")) << "the stored texts as the service documents them";
    kestrava::app::open_channel_settings(*app, Id(kVoice));
    // Opening another channel may make calls of its own; they are discarded so that the empty
    // check below speaks of the sync alone.
    sent();
    act(ss::act::SyncWithCategory{});
    EXPECT_TRUE(sent().empty()) << "a channel without a category sends nothing";
}

TEST_F(SettingsWindow, AForumTagIsSavedOnceWhileItsCallIsOut) {
    set_permissions(kManageChannels);
    kestrava::app::open_channel_settings(*app, Id(kForum));
    sent();
    // Without a tag id the editor stands for a new tag, so saving posts to the channel's tag list.
    // The spaces around the name are there to be trimmed.
    draft().dialog_slot = ss::ForumTagEditor{.tag_id = std::nullopt, .emoji_id = std::nullopt, .emoji_name = "🦀",
                                             .name = " Ideas ", .moderated = false};
    act(ss::act::SaveForumTag{});
    // The second save comes before any answer. It must see the call already out and send nothing,
    // or the forum would get the tag twice.
    act(ss::act::SaveForumTag{});
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, backend::HttpMethod::post);
    EXPECT_EQ(requests[0].path, "/channels/16/tags");
    EXPECT_EQ(*requests[0].body, boost::json::parse(R"({"name":"Ideas","emoji_id":null,"emoji_name":"🦀","moderated":false})"));
    answer_json(requests[0].key, R"({"id":"16","type":15,"guild_id":"10","name":"ideas",
        "available_tags":[{"id":"90","name":"Ideas","moderated":false,"emoji_id":null,"emoji_name":"🦀"}]})");
    frame();
    EXPECT_FALSE(draft().dialog_slot) << "the editor closes";
    ASSERT_EQ(app->store().channels.at(Id(kForum)).available_tags.size(), 1u) << "the whole channel came back";
}

TEST_F(ChannelActions, TheAddMenusOfferWhatHasNoOverwriteYet) {
    auto& store = app->store();
    auto& roles = store.guilds.at(Id(kGuild)).roles;
    // Two roles share position 3, so their order rests on the ids: 21 comes before 22.
    const std::tuple<std::uint64_t, const char*, int> added[] = {{20, "Divers", 1}, {21, "Keepers", 3}, {22, "Crabs", 3}};
    for (const auto& [id, name, position] : added) {
        discord::model::Role role;
        role.id = Id(id);
        role.name = name;
        role.position = position;
        roles.push_back(role);
    }
    const std::pair<std::uint64_t, const char*> people[] = {{501, "zoe"}, {502, "ana"}, {503, "bo"}};
    for (const auto& [id, name] : people) {
        discord::model::User user;
        user.id = Id(id);
        user.username = name;
        store.users[user.id] = user;
        store.members[{Id(kGuild), Id(id)}] = {};
    }
    store.members[{Id(kGuild), Id(503)}].nick = "Bosun";
    store.members[{Id(77), Id(504)}] = {};  // another server's member
    // Role 20 and member 502 already have overwrites, which takes "Divers" and "ana" out of the
    // offer.
    set_overwrites(kText, {{.id = Id(20), .type = 0, .allow = "0", .deny = "0"},
                           {.id = Id(502), .type = 1, .allow = "0", .deny = "0"}});
    const auto candidates = ss::overwrite_candidates(store, Id(kGuild), ss::overwrite_target_order(store, Id(kText)));
    std::vector<std::string> roles_offered, members_offered;
    for (const auto& role : candidates.roles) roles_offered.push_back(role.name);
    for (const auto& member : candidates.members) members_offered.push_back(member.name);
    EXPECT_EQ(roles_offered, (std::vector<std::string>{"Keepers", "Crabs"})) << "highest first, then the smaller id";
    EXPECT_EQ(members_offered, (std::vector<std::string>{"Bosun", "zoe"})) << "by name, the nickname first";
}

TEST(OverwriteRules, MatchByIdKindAndMasks) {
    using O = discord::model::PermissionOverwrite;
    // The two lists differ in order and spelling only: "member" stands for 1, "role" for 0, and an
    // empty mask for "0".
    const std::vector<O> channel{{.id = Id(1), .type = 0, .allow = "1024", .deny = "0"},
                                 {.id = Id(2), .type = "member", .allow = "0", .deny = "8"}};
    std::vector<O> category{{.id = Id(2), .type = 1, .allow = "", .deny = "8"}, {.id = Id(1), .type = "role", .allow = "1024", .deny = "0"}};
    EXPECT_TRUE(ss::overwrites_equal(channel, category)) << "order, type spelling and empty text do not matter";
    // An extra overwrite counts as a difference even though both its masks are zero.
    category.push_back({.id = Id(3), .type = 0, .allow = "0", .deny = "0"});
    EXPECT_FALSE(ss::overwrites_equal(channel, category));
    // The lists are made equal again first, so the changed type below is the only thing that can
    // make them differ.
    category.pop_back();
    category[0].type = 0;
    EXPECT_FALSE(ss::overwrites_equal(channel, category)) << "a role overwrite is not a member's";
}

}  // namespace
}  // namespace settings_test
