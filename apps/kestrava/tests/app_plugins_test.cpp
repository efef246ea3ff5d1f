// The application's side of the plugins: what a send, a reply, the message
// dispatches and the plugins' menu rows do with the host's answers.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "app/message_menu_step.hpp"
#include "app/message_action_host.hpp"
#include "app/plugin_hooks.hpp"
#include "app_harness.hpp"
#include "solvane/src/plugins/builtin.hpp"

namespace {

namespace backend = kestrava::backend;
using backend::Command;
using discord::model::Id;
using discord::model::Message;
using discord::model::MessageSend;

// A plugin the test scripts: it appends to every outgoing text, then refuses
// or throws as told.
class Scripted final : public solvane::Plugin {
public:
    // What before_send does once it has changed the text: let the message go, hold it back, or
    // throw.
    enum class Then { allow, refuse, fail };
    explicit Scripted(Then then) : then_(then) {}
    solvane::PluginInfo info() const override {
        return {.name = "Scripted", .title = "Scripted", .description = "", .authors = {}, .port_of = {},
                .enabled_by_default = true};
    }
    // The text is changed before the outcome is decided, so the tests can tell what remains of an
    // edit when the plugin then refuses or throws.
    bool before_send(const solvane::Context&, MessageSend& message) override {
        message.content += " (seen)";
        if (then_ == Then::fail) throw std::runtime_error("broken");
        // False stands for a refusal; only allow returns true.
        return then_ == Then::allow;
    }

private:
    Then then_;
};

// Fixture with a signed-in account, one channel with an empty history, and a browser that only
// notes the addresses it is given.
class AppPlugins : public kestrava::testing::AppHarness {
protected:
    AppPlugins() {
        kestrava::AppOptions options;
        options.account = {.user_id = Id(7), .token = "t"};
        // Returning true reports the page as opened, so the App sees a working browser while
        // nothing leaves the test.
        options.browser = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        start(std::move(options), true, 1);
        // An empty page gives the channel its message list, which the tests read with at(); that
        // would throw for a channel without an entry.
        app_->store().apply_message_page(kChannel, std::nullopt, {});
        // Drops the commands queued while starting, so later reads see only the test's own.
        sent();
    }

    // The built-in plugins, or the scripted one in front of them.
    void use_plugins(std::optional<Scripted::Then> scripted, const solvane::ConfigFile& config = {}) {
        auto list = solvane::plugins::builtin();
        // In front, the scripted plugin is entry 0, the index the test of a failing plugin looks
        // at.
        if (scripted) list.insert(list.begin(), std::make_unique<Scripted>(*scripted));
        // Replaces the whole plugin host, so switches made on the one before it do not carry over.
        app_->plugins() = solvane::Solvane::build(std::move(list), config, std::nullopt);
        // The panels read their own copies of the plugin settings, so these must be brought up to
        // date after each new host.
        kestrava::app::sync_plugin_views(*app_);
    }

    // Gives the messages of the queued send commands. The queue is emptied on the way, so other
    // commands waiting in it are lost to later checks.
    std::vector<MessageSend> sends() {
        std::vector<MessageSend> out;
        for (auto& command : sent())
            if (auto* send = std::get_if<Command::SendMessage>(&command.value)) out.push_back(std::move(send->message));
        return out;
    }

    void dispatch(std::string name, const std::string& data) {
        // Takes the same road as a real gateway event, so the plugins see the message before or as
        // the store changes.
        deliver({backend::Event::Gateway{{backend::GatewayEvent::Dispatch{std::move(name), boost::json::parse(data)}}}});
    }

    std::vector<std::string> toast_texts() const {
        std::vector<std::string> out;
        for (const auto& toast : app_->toasts()) out.push_back(toast.text);
        return out;
    }

    static constexpr Id kChannel{50};
    std::vector<std::string> opened;
};

// One upload held in memory, three bytes long, so that no file on disk is needed.
std::vector<discord::model::Upload> one_file() {
    return {{.name = "photo.png", .source = {discord::model::UploadSource::Bytes{
                                       std::make_shared<const std::vector<std::uint8_t>>(3, std::uint8_t{1})}}}};
}

TEST_F(AppPlugins, TheDefaultPluginsCleanTheLinksOfASentMessage) {
    // use_plugins is not called here: the App's own starting set does the work. The tracking
    // parameter goes and id=3 stays.
    const auto nonce = app_->send_message(kChannel, "see https://example.com/a?utm_source=x&id=3");
    EXPECT_FALSE(nonce.empty());
    const auto out = sends();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].content, "see https://example.com/a?id=3");
    // The pending message is stored after the plugins ran, otherwise it would still show the long
    // link.
    const auto& list = app_->store().messages.at(kChannel).messages;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].content, out[0].content) << "the pending echo shows what is sent";
}

TEST_F(AppPlugins, ARefusedMessageIsNotSentAndKeepsItsFiles) {
    use_plugins(Scripted::Then::refuse);
    auto files = one_file();
    // An empty nonce is how a refusal is told to the caller. The files are handed over by
    // reference, and a refused send must leave them where they were.
    EXPECT_EQ(app_->send_message(kChannel, "hello", std::move(files)), "");
    EXPECT_TRUE(sends().empty());
    // The refusal comes before the pending echo, so the conversation shows no trace of the
    // message.
    EXPECT_TRUE(app_->store().messages.at(kChannel).messages.empty());
    ASSERT_EQ(files.size(), 1u) << "the caller gets its files back";
    EXPECT_EQ(files[0].name, "photo.png");
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"A Solvane plugin blocked this message."});
}

TEST_F(AppPlugins, APluginThatFailsIsSwitchedOffAndTheMessageStillGoes) {
    use_plugins(Scripted::Then::fail);
    // A plugin that throws counts as broken, not as refusing, so the send goes on and gives a
    // nonce.
    EXPECT_FALSE(app_->send_message(kChannel, "hello").empty());
    const auto out = sends();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].content, "hello (seen)") << "what it appended before failing stays";
    EXPECT_FALSE(app_->plugins().entries()[0].enabled);
    // Run twice to show that the crash is reported once and not again on each frame.
    step(&kestrava::app::plugins_step);
    step(&kestrava::app::plugins_step);
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"The plugin Scripted crashed and was switched off."});
    app_->send_message(kChannel, "again");
    // No suffix this time, which proves that the disabled plugin is really skipped for later
    // messages.
    EXPECT_EQ(sends().at(0).content, "again");
}

TEST_F(AppPlugins, MessageLoggerKeepsDeletedMessagesAndPastTexts) {
    // The timestamp matters: it becomes the time of the first text once the message is edited.
    dispatch("MESSAGE_CREATE", R"({"id": "900", "channel_id": "50", "content": "first",
                                   "timestamp": "2026-01-01T10:00:00Z", "author": {"id": "8", "username": "ana"}})");
    ASSERT_NE(app_->store().message(kChannel, Id(900)), nullptr);
    // The update names no author and no original timestamp, as an edit may, and changes only the
    // text and the time of the edit.
    dispatch("MESSAGE_UPDATE", R"({"id": "900", "channel_id": "50", "content": "second",
                                   "edited_timestamp": "2026-01-01T10:01:00Z"})");
    const auto* edited = app_->store().message(kChannel, Id(900));
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->content, "second");
    ASSERT_EQ(edited->edit_history.size(), 1u);
    EXPECT_EQ(edited->edit_history[0].content, "first");
    // The past text carries the time it was written, 10:00, and not the 10:01 at which it was
    // replaced.
    EXPECT_EQ(edited->edit_history[0].time, "2026-01-01T10:00:00Z");
    EXPECT_TRUE(edited->inline_edits);

    dispatch("MESSAGE_DELETE", R"({"id": "900", "channel_id": "50"})");
    // Looked up again after the dispatch, because a pointer taken before the store changed may no
    // longer be valid.
    const auto* kept = app_->store().message(kChannel, Id(900));
    ASSERT_NE(kept, nullptr) << "kept by the logger";
    EXPECT_TRUE(kept->deleted);
    EXPECT_FALSE(kept->deleted_overlay);
    // With live false the menu offers nothing that would need the service to know the message.
    EXPECT_FALSE(kestrava::app::message_menu_values_for(*app_, *kept).live)
        << "no reply, reaction or pin for a message the service no longer has";

    // Its menu row removes it without the service.
    const auto actions = app_->plugins().message_actions(*kept);
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions[0].second.id, "remove");
    // The action is named by the plugin's index together with its id, both taken from the list
    // just read.
    kestrava::app::run_plugin_message_action(*app_, kChannel, Id(900), actions[0].first, "remove");
    EXPECT_EQ(app_->store().message(kChannel, Id(900)), nullptr);
    // Removing the kept copy is a local matter, so no delete request may go out.
    EXPECT_TRUE(sent().empty());

    // Switched off, a deletion removes the message as usual.
    app_->plugins().set_enabled(0, false);
    dispatch("MESSAGE_CREATE", R"({"id": "901", "channel_id": "50", "content": "x",
                                   "timestamp": "2026-01-01T10:00:00Z", "author": {"id": "8", "username": "ana"}})");
    dispatch("MESSAGE_DELETE", R"({"id": "901", "channel_id": "50"})");
    EXPECT_EQ(app_->store().message(kChannel, Id(901)), nullptr);
}

// A bulk deletion goes through the logger message by message, as a single one does.
TEST_F(AppPlugins, MessageLoggerKeepsBulkDeletedMessages) {
    // Two stored messages are set against three ids in the deletion, so one of them, 999, was
    // never seen.
    for (const char* id : {"910", "911"})
        dispatch("MESSAGE_CREATE", std::string(R"({"id": ")") + id + R"(", "channel_id": "50", "content": "x",
                                   "timestamp": "2026-01-01T10:00:00Z", "author": {"id": "8", "username": "ana"}})");
    dispatch("MESSAGE_DELETE_BULK", R"({"ids": ["910", "911", "999"], "channel_id": "50"})");
    for (const Id id : {Id(910), Id(911)}) {
        const auto* kept = app_->store().message(kChannel, id);
        ASSERT_NE(kept, nullptr) << id.get() << " kept by the logger";
        EXPECT_TRUE(kept->deleted) << id.get();
    }
    EXPECT_EQ(app_->store().message(kChannel, Id(999)), nullptr) << "an unknown id stays unknown";

    // The logger goes off while both messages are still kept, and a second deletion then removes
    // even those already marked as deleted.
    app_->plugins().set_enabled(0, false);
    dispatch("MESSAGE_DELETE_BULK", R"({"ids": ["910", "911"], "channel_id": "50"})");
    EXPECT_EQ(app_->store().message(kChannel, Id(910)), nullptr) << "without the logger they leave";
    EXPECT_EQ(app_->store().message(kChannel, Id(911)), nullptr);
}

TEST_F(AppPlugins, ReadyTellsTheHostWhoIsSignedIn) {
    // The account in the options already names user 7, but the host learns of the user only from
    // READY.
    EXPECT_FALSE(app_->plugins().me);
    dispatch("READY", R"({"v": 9, "guilds": [], "user": {"id": "7", "username": "me"}})");
    EXPECT_EQ(app_->plugins().me, Id(7));
}

TEST_F(AppPlugins, NoReplyMentionStartsRepliesWithoutTheMention) {
    dispatch("MESSAGE_CREATE", R"({"id": "900", "channel_id": "50", "content": "hi",
                                   "timestamp": "2026-01-01T10:00:00Z", "author": {"id": "8", "username": "ana"}})");
    // One action host serves the whole test, so it has to consult the App's present plugins on
    // each reply and not those it started with.
    kestrava::app::MessageActionHost host(*app_);
    host.start_reply(kChannel, Id(900));
    ASSERT_TRUE(app_->chat().reply_to);
    // The plain behaviour without the plugin: a new reply mentions the author.
    EXPECT_TRUE(app_->chat().reply_to->mention);

    solvane::ConfigFile config;
    config.plugins["NoReplyMention"] = {.enabled = true, .settings = {}};
    use_plugins(std::nullopt, config);
    host.start_reply(kChannel, Id(900));
    EXPECT_FALSE(app_->chat().reply_to->mention);
    // The setting is a text of channel ids. Listing channel 50 exempts it, so the mention returns
    // although the plugin is on.
    config.plugins["NoReplyMention"].settings["ignoreChannels"] = std::string("50");
    use_plugins(std::nullopt, config);
    host.start_reply(kChannel, Id(900));
    EXPECT_TRUE(app_->chat().reply_to->mention) << "a listed channel keeps the mention";
}

TEST_F(AppPlugins, TranslateOpensItsPageThroughTheLinkGuard) {
    solvane::ConfigFile config;
    // The target is written in capitals here, and the address expected below has it in lower case.
    config.plugins["Translate"] = {.enabled = true, .settings = {{"target", std::string("FR")}}};
    // With this plugin on, the link passes the guard at once, so the browser is called before the
    // action returns.
    config.plugins["AlwaysTrust"] = {.enabled = true, .settings = {}};
    use_plugins(std::nullopt, config);
    dispatch("MESSAGE_CREATE", R"({"id": "900", "channel_id": "50", "content": "good morning",
                                   "timestamp": "2026-01-01T10:00:00Z", "author": {"id": "8", "username": "ana"}})");
    const auto* message = app_->store().message(kChannel, Id(900));
    ASSERT_NE(message, nullptr);
    // 99 marks an action not found; it is far above any index the plugin list reaches, and the
    // check below stops the test on it.
    std::size_t translate = 99;
    for (const auto& [index, action] : app_->plugins().message_actions(*message))
        if (action.id == "translate") translate = index;
    ASSERT_NE(translate, 99u);
    kestrava::app::run_plugin_message_action(*app_, kChannel, Id(900), translate, "translate");
    // The message text is encoded for a query, so its space becomes a plus sign.
    EXPECT_EQ(opened, std::vector<std::string>{"https://translate.google.com/?sl=auto&tl=fr&op=translate&text=good+morning"});
}

TEST_F(AppPlugins, TheInterfaceOnlyPluginsDriveTheirViews) {
    // Both are off with the starting set, so the later expectations show a change made by the
    // configuration.
    EXPECT_FALSE(app_->shell_layout().call_timer_plugin);
    EXPECT_FALSE(app_->nav_panels().plugins.read_all_button);
    solvane::ConfigFile config;
    config.plugins["CallTimer"] = {.enabled = true, .settings = {{"format", std::string("human")}}};
    config.plugins["ReadAllNotificationsButton"] = {.enabled = true, .settings = {}};
    // Given as the text true, not as a boolean, to show that a value of the wrong type falls back
    // to off.
    config.plugins["MessageSelect"] = {.enabled = true, .settings = {{"authors", std::string("true")}}};
    use_plugins(std::nullopt, config);
    EXPECT_TRUE(app_->shell_layout().call_timer_plugin);
    EXPECT_TRUE(app_->shell_layout().call_timer_words);
    EXPECT_TRUE(app_->nav_panels().plugins.read_all_button);
    EXPECT_TRUE(app_->guild_pages().message_select_enabled);
    EXPECT_FALSE(app_->guild_pages().message_select_authors) << "only the boolean true counts";
    config.plugins["CallTimer"].settings["format"] = std::string("Human");
    use_plugins(std::nullopt, config);
    // The format is compared with its case: human shows words, while Human does not count as that
    // choice.
    EXPECT_FALSE(app_->shell_layout().call_timer_words);
}

}  // namespace
