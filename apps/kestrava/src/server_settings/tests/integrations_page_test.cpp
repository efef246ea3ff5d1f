// The Integrations page: the webhook draft and what its save sends, the
// avatar addresses, the list split by type, the channels offered, and the
// calls' answers folded into the lists and the open draft.

#include "server_settings/tests/settings_fixture.hpp"

#include "server_settings/integrations_page.hpp"
#include "server_settings/server_lists.hpp"

namespace settings_test {
namespace {

namespace json = boost::json;

// A webhook object as GET /guilds/{id}/webhooks documents it.
const json::value kHook = json::parse(R"({"id":"700","type":1,"guild_id":"10","channel_id":"11","name":"Tide Reports",
                                          "avatar":null,"token":"secret-token","application_id":null})");

// A draft is compared with the webhook object it came from, and the patch body is the difference
// between the two. The steps below change one draft in turn, so each expected body depends on the
// edits before it.
TEST(WebhookDraft, ReadsTheObjectAndSendsOnlyWhatChanged) {
    auto draft = ss::WebhookDraft::from_json(kHook);
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->id, Id(700));
    EXPECT_EQ(draft->channel, Id(11));
    EXPECT_EQ(draft->name, "Tide Reports");
    EXPECT_FALSE(ss::WebhookDraft::from_json(json::parse(R"({"name":"no id"})")));
    // The id may be a JSON number as well as a string. This line and the next dereference the
    // result unchecked, so they rely on an id alone being enough to make a draft.
    EXPECT_EQ(ss::WebhookDraft::from_json(json::parse(R"({"id":7,"name":5,"channel_id":"-3"})"))->name, "")
        << "a name that is no text reads as empty";
    // A negative id is no id: the channel reads as unset, but the draft is still made.
    EXPECT_EQ(ss::WebhookDraft::from_json(json::parse(R"({"id":7,"channel_id":"-3"})"))->channel, std::nullopt);

    EXPECT_FALSE(ss::webhook_changed(*draft, kHook));
    draft->name = "  Tide Reports ";
    EXPECT_FALSE(ss::webhook_changed(*draft, kHook)) << "surrounding space is no change";
    // The name is trimmed before it is compared, so "  Tide Reports " equals the listed "Tide
    // Reports" and gives an empty body.
    EXPECT_TRUE(ss::webhook_patch_body(*draft, kHook).empty());

    draft->name = " Tides ";
    draft->channel = Id(16);
    EXPECT_TRUE(ss::webhook_changed(*draft, kHook));
    // The name goes out trimmed and the channel id as a string. The avatar is left out because
    // none was chosen, which differs from sending null.
    EXPECT_EQ(ss::webhook_patch_body(*draft, kHook), json::parse(R"({"name":"Tides","channel_id":"16"})").as_object());
    // Putting the listed name back takes it out of the next body. The cleared channel differs from
    // the listed 11, so it is sent as an explicit null, and the chosen avatar is sent as its data
    // URL.
    draft->name = "Tide Reports";
    draft->channel.reset();
    draft->avatar = ss::ChosenAvatar{.preview_key = "bytes://x.png",
                                     .data_url = std::make_shared<const std::string>("data:image/png;base64,AA=="),
                                     .bytes = nullptr};
    EXPECT_EQ(ss::webhook_patch_body(*draft, kHook),
              json::parse(R"({"channel_id":null,"avatar":"data:image/png;base64,AA=="})").as_object());
}

TEST(WebhookDraft, NameLengthAndAddresses) {
    // The length must be 1 to 80 after trimming, counted in characters and not bytes: 79 x's and
    // an é take 81 bytes in UTF-8 but are 80 characters. Eighty x's with a space on each side pass
    // for the same reason as the trimmed name above.
    for (const auto& [name, valid] : std::vector<std::pair<std::string, bool>>{
             {"a", true}, {"   ", false}, {"", false}, {std::string(80, 'x'), true}, {std::string(81, 'x'), false},
             {" " + std::string(80, 'x') + " ", true}, {std::string(79, 'x') + "é", true}})
        EXPECT_EQ(ss::webhook_name_valid(name), valid) << name;

    EXPECT_EQ(ss::webhook_url(Id(700), "secret-token"), "https://discord.com/api/webhooks/700/secret-token");
    EXPECT_EQ(ss::avatar_address(json::parse(R"({"avatar":"abc"})"), Id(700)),
              "https://cdn.discordapp.com/avatars/700/abc.png?size=80");
    // Discord picks a default avatar by (id >> 22) % 6. Shifting 7 up by 22 bits makes the sum
    // easy to follow: 7 % 6 = 1, hence avatars/1.png below.
    const Id seventh(7ull << 22);
    EXPECT_EQ(ss::avatar_address(json::parse(R"({"avatar":null})"), seventh), "https://cdn.discordapp.com/embed/avatars/1.png");
    EXPECT_EQ(ss::avatar_address(json::parse(R"({"avatar":12})"), seventh), "https://cdn.discordapp.com/embed/avatars/1.png")
        << "an avatar that is no text gives the default";
}

TEST(WebhookList, SplitByTypeAndNamedByParity) {
    const auto counts = ss::webhook_counts(json::parse(R"([{"id":"1","type":1},{"id":"2","type":2},{"id":"3","type":2},
                                                          {"id":"4","type":3},{"id":"5"}])"));
    // The entry without a type, id 5, is left out of both counts as well, so the two numbers need
    // not add up to the length of the list.
    EXPECT_EQ(counts.webhooks, 1u);
    EXPECT_EQ(counts.followed, 2u) << "an application's webhook (3) counts for neither";
    // An error answer is an object and not an array; it counts as no webhooks instead of failing.
    EXPECT_EQ(ss::webhook_counts(json::parse(R"({"message":"x"})")).webhooks, 0u);
    EXPECT_EQ(ss::default_webhook_name(4), "Captain Hook");
    EXPECT_EQ(ss::default_webhook_name(7), "Spidey Bot");

    const auto list = json::parse(R"([{"id":"1","name":"a"},{"id":"2","name":"b"}])");
    // An entry with a known id is replaced where it stands, so the list keeps its order after an
    // edit.
    EXPECT_EQ(ss::upsert_by_id(&list, json::parse(R"({"id":"2","name":"B"})")), json::parse(R"([{"id":"1","name":"a"},{"id":"2","name":"B"}])"));
    // An unknown id adds an entry, here given as a number although the listed ids are strings.
    EXPECT_EQ(ss::upsert_by_id(&list, json::parse(R"({"id":3})")).size(), 3u);
    EXPECT_EQ(ss::without_id(&list, Id(1)), json::parse(R"([{"id":"2","name":"b"}])"));
    // With no list loaded yet the null pointer stands for an empty one, so the result holds just
    // the new entry.
    EXPECT_EQ(ss::upsert_by_id(nullptr, json::parse(R"({"id":"9"})")).size(), 1u);
}

TEST_F(SettingsWindow, WebhookChannelsOfferedAndCreatedIn) {
    add_channel(20, ChannelType::guild_announcement, "news", kCategory);
    add_channel(21, ChannelType::guild_text, "lobby", std::nullopt);
    auto& store = app->store();
    // Positions are set by hand to force both sorting rules: Lounge and lobby tie at 3, so the id
    // decides between them, while news (1) and general (2) are ordered by position inside their
    // category, after the uncategorised channels.
    store.channels[Id(kCategory)].position = 1;
    store.channels[Id(kText)].position = 2;
    store.channels[Id(20)].position = 1;
    store.channels[Id(kVoice)].position = 3;
    store.channels[Id(21)].position = 3;
    const auto names = [](const std::vector<kestrava::ui::ChannelChoice>& choices) {
        std::vector<std::string> out;
        for (const auto& choice : choices) out.push_back(choice.name);
        return out;
    };
    // Uncategorised first by position then id (Stage and ideas at 0, Lounge 12 before lobby 21 at 3).
    EXPECT_EQ(names(ss::channel_choices(store, Id(kGuild), ss::kWebhookChannelTypes)),
              (std::vector<std::string>{"Stage", "ideas", "Lounge", "lobby", "news", "general"}))
        << "voice, stage and forum channels are offered; threads and categories are not";
    // Creating allows fewer types than moving an existing webhook: Stage, ideas and Lounge drop
    // out, and the remaining channels keep their relative order.
    EXPECT_EQ(names(ss::channel_choices(store, Id(kGuild), ss::kWebhookCreateTypes)),
              (std::vector<std::string>{"lobby", "news", "general"}));
}

// Runs answers through the webhook handler without sending the calls. SetUp fills the two lists
// the handler edits, and draft_ plays the open editor, so a test can check the lists, the draft
// and the toasts after each answer.
class WebhookCalls : public SettingsWindow {
protected:
    void SetUp() override {
        kestrava::app::open_server_settings(*app, Id(kGuild));
        // The lists are stored straight under the keys the page reads, which end in the guild's
        // id. There are two webhooks and one app, so a wrong removal shows up in the sizes.
        app->replace_result("ss:webhooks:10", json::array{kHook, json::parse(R"({"id":"701","type":2,"name":"News"})")});
        app->replace_result("ss:integrations:10", json::parse(R"([{"id":"710","application":{"id":"5","name":"Crab Bot"}}])"));
    }
    // Hands one answer to on_webhook_result inside a Call action, which supplies the Host it
    // needs. The item is the id the call was about; a create has none yet and passes 0.
    void done(ss::WebhookCallKind kind, std::uint64_t item, kestrava::app::RequestResult answer) {
        // The lambda is mutable because it moves the captured answer on; in a const lambda the
        // std::move would only copy. It also captures this, so the handler works on the fixture's
        // own draft_.
        act(ss::act::Call{[this, kind, item, answer = std::move(answer)](ss::Host& host) mutable {
            ss::on_webhook_result(host, draft_, Id(kGuild), {.kind = kind, .item = Id(item)}, std::move(answer));
        }});
    }
    // Reads the stored list afresh at each call, so it shows the state after the latest answer.
    // Both at() and as_string() throw on a missing or non-text name, so webhooks used in these
    // tests need one.
    std::vector<std::string> names(std::string_view key) {
        std::vector<std::string> out;
        for (const auto& hook : app->result(key)->value().as_array()) out.emplace_back(hook.at("name").as_string());
        return out;
    }
    // Empty means no editor is open. The handler gets it by reference and may open, refresh or
    // close it.
    std::optional<ss::WebhookDraft> draft_;
};

TEST_F(WebhookCalls, CreateOpensTheNewWebhookAndDeleteClosesIt) {
    // The new webhook's id, 702, comes from the answer, since the call itself carried 0.
    done(ss::WebhookCallKind::create, 0, json::parse(R"({"id":"702","type":1,"name":"Captain Hook","channel_id":"11","token":"t"})"));
    EXPECT_EQ(names("ss:webhooks:10"), (std::vector<std::string>{"Tide Reports", "News", "Captain Hook"}));
    ASSERT_TRUE(draft_);
    EXPECT_EQ(draft_->id, Id(702)) << "its editor opens";
    // A delete answers with no body, so the handler has to find the entry by the item the call was
    // about.
    done(ss::WebhookCallKind::remove, 700, json::value(nullptr));  // 204: no body
    EXPECT_EQ(names("ss:webhooks:10"), (std::vector<std::string>{"News", "Captain Hook"}));
    EXPECT_TRUE(draft_) << "another webhook's draft stays";
    done(ss::WebhookCallKind::remove, 702, json::value(nullptr));
    EXPECT_FALSE(draft_);
    // Removing an app edits the integrations list instead. Its one entry goes and an empty array
    // is left, not a missing result.
    done(ss::WebhookCallKind::remove_app, 710, json::value(nullptr));
    EXPECT_TRUE(app->result("ss:integrations:10")->value().as_array().empty());
}

TEST_F(WebhookCalls, SaveKeepsTheListedTokenAndResetsTheDraft) {
    draft_ = ss::WebhookDraft::from_json(kHook);
    draft_->name = "Tides";
    // PATCH /webhooks/{id} with the user's token answers without "token".
    done(ss::WebhookCallKind::save, 700, json::parse(R"({"id":"700","type":1,"name":"Tides","channel_id":"16"})"));
    // The saved entry is the answer combined with the one already listed: the new name wins, and
    // the token the answer lacks is carried over.
    const auto& saved = app->result("ss:webhooks:10")->value().as_array()[0];
    EXPECT_EQ(saved.at("name"), "Tides");
    EXPECT_EQ(saved.at("token"), "secret-token") << "Copy Webhook URL keeps working";
    ASSERT_TRUE(draft_);
    // The draft held channel 11 before the save; 16 comes from the answer, so the draft is read
    // again from what the service stored. That is why nothing counts as changed against the saved
    // entry.
    EXPECT_EQ(draft_->channel, Id(16));
    EXPECT_FALSE(ss::webhook_changed(*draft_, saved));
}

TEST_F(WebhookCalls, RefusalsToastByKindAndChangeNothing) {
    draft_ = ss::WebhookDraft::from_json(kHook);
    const std::pair<ss::WebhookCallKind, const char*> cases[] = {
        {ss::WebhookCallKind::create, "Couldn't create the webhook: Missing Permissions"},
        {ss::WebhookCallKind::save, "Couldn't save the webhook: Missing Permissions"},
        {ss::WebhookCallKind::remove, "Couldn't delete the webhook: Missing Permissions"},
        {ss::WebhookCallKind::remove_app, "Couldn't remove the app: Missing Permissions"}};
    // The ids belong to listed entries, 710 for the app and 700 for the webhook, so a removal
    // carried out despite the refusal would shrink a list.
    for (const auto& [kind, text] : cases) done(kind, kind == ss::WebhookCallKind::remove_app ? 710 : 700,
                                                refusal("Missing Permissions", 403, 50013));
    // Must stop the test on a mismatch, because the loop below indexes the toasts. They are
    // expected in the order the calls were answered.
    ASSERT_EQ(toasts().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(toasts()[i].text, cases[i].second);
        EXPECT_TRUE(toasts()[i].is_error);
    }
    EXPECT_EQ(names("ss:webhooks:10").size(), 2u);
    EXPECT_EQ(app->result("ss:integrations:10")->value().as_array().size(), 1u);
    // The draft is for webhook 700, the very one whose save and delete were refused, and it still
    // stays open so the edits are not lost.
    EXPECT_TRUE(draft_);
}

}  // namespace
}  // namespace settings_test
