#include "solvane/src/host.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"
#include "util/file_io.hpp"
#include "util/log.hpp"

namespace solvane {
namespace {

using discord::model::Message;
using discord::model::MessageSend;

// A plugin whose hooks do what the test sets, and that records its calls.
struct Script {
    std::vector<std::string> calls;
};

class Scripted final : public Plugin {
public:
    Scripted(std::string_view name, Script& script, bool on = false) : name_(name), script_(script), on_(on) {}

    std::function<bool(MessageSend&)> send;
    std::function<bool(Message&)> remove;
    std::function<void()> on_start;
    std::function<std::vector<MessageAction>()> actions;

    PluginInfo info() const override {
        return {.name = name_, .title = name_, .description = "", .authors = {}, .port_of = {}, .enabled_by_default = on_};
    }
    void start(const Context&) override {
        note("start");
        if (on_start) on_start();
    }
    void stop(const Context&) override { note("stop"); }
    bool before_send(const Context&, MessageSend& message) override {
        note("send");
        return send ? send(message) : true;
    }
    bool message_delete(const Context&, Message& message) override {
        note("delete");
        return remove ? remove(message) : false;
    }
    std::vector<MessageAction> message_actions(const Context&, const Message&) override {
        return actions ? actions() : std::vector<MessageAction>{};
    }
    std::optional<ActionResult> run_message_action(const Context&, std::string_view id, Message&) override {
        note("run");
        if (id == "boom") throw std::runtime_error("boom");
        return ActionText{std::string(id)};
    }

private:
    void note(std::string_view what) { script_.calls.push_back(std::string(name_) + ":" + std::string(what)); }
    std::string_view name_;
    Script& script_;
    bool on_;
};

MessageSend text_send(std::string text) {
    MessageSend send;
    send.content = std::move(text);
    return send;
}

struct Host {
    Script script;
    std::vector<Scripted*> plugins;
    Solvane host;

    // Plugins named A, B, C …, all enabled.
    explicit Host(int count, std::optional<std::filesystem::path> path = {}) {
        static constexpr std::string_view names[] = {"A", "B", "C", "D"};
        std::vector<std::unique_ptr<Plugin>> list;
        for (int i = 0; i < count; ++i) {
            auto plugin = std::make_unique<Scripted>(names[i], script, true);
            plugins.push_back(plugin.get());
            list.push_back(std::move(plugin));
        }
        host = Solvane::build(std::move(list), {}, std::move(path));
        script.calls.clear();
    }
};

class LogLines {
public:
    LogLines() {
        util::log::configure({.filter = util::log::Filter::parse("info"),
                              .sinks = {std::make_shared<spdlog::sinks::ostream_sink_mt>(out_)}});
    }
    ~LogLines() { util::log::configure({}); }
    std::string text() const { return out_.str(); }

private:
    std::ostringstream out_;
};

TEST(PluginHost, WithEveryPluginOffTheHooksAnswerTheirDefaults) {
    Host h(2);
    h.host.set_enabled(0, false);
    h.host.set_enabled(1, false);
    h.script.calls.clear();
    auto send = text_send("hi");
    std::string text = "edit";
    Message message;
    EXPECT_TRUE(h.host.before_send(send));
    EXPECT_TRUE(h.host.before_edit(Id{1}, text));
    EXPECT_TRUE(h.host.typing(Id{1}));
    EXPECT_TRUE(h.host.reply_mention(Id{1}, Id{2}));
    EXPECT_FALSE(h.host.message_delete(message));
    EXPECT_TRUE(h.host.message_actions(message).empty());
    EXPECT_EQ(h.host.run_message_action(0, "x", message), std::nullopt);
    EXPECT_TRUE(h.script.calls.empty());
}

TEST(PluginHost, RewritesChainAndARefusalStopsTheRest) {
    Host h(3);
    h.plugins[0]->send = [](MessageSend& m) {
        m.content += " one";
        return true;
    };
    h.plugins[1]->send = [](MessageSend& m) {
        EXPECT_EQ(m.content, "text one");
        m.content += " two";
        return true;
    };
    auto send = text_send("text");
    EXPECT_TRUE(h.host.before_send(send));
    EXPECT_EQ(send.content, "text one two");

    h.plugins[1]->send = [](MessageSend&) { return false; };
    h.script.calls.clear();
    EXPECT_FALSE(h.host.before_send(send));
    EXPECT_EQ(h.script.calls, (std::vector<std::string>{"A:send", "B:send"}));
}

TEST(PluginHost, APluginThatThrowsIsSwitchedOffAndTheMessageStillGoes) {
    LogLines log;
    Host h(2);
    h.plugins[0]->send = [](MessageSend& m) -> bool {
        m.content += "!";
        throw std::runtime_error("bad");
    };
    auto send = text_send("hey");
    EXPECT_TRUE(h.host.before_send(send));
    EXPECT_EQ(send.content, "hey!");
    EXPECT_EQ(h.script.calls, (std::vector<std::string>{"A:send", "B:send"}));
    const auto& entry = h.host.entries()[0];
    EXPECT_FALSE(entry.enabled);
    EXPECT_EQ(entry.error, std::optional<std::string>("This plugin crashed and was disabled."));
    const auto text = log.text();
    EXPECT_NE(text.find("ERROR solvane] Solvane plugin A panicked and was disabled"), std::string::npos) << text;
    EXPECT_EQ(text.find("panicked", text.find("panicked") + 1), std::string::npos) << "one line";

    EXPECT_EQ(h.host.take_crashed(), std::vector<std::size_t>{0});
    EXPECT_TRUE(h.host.take_crashed().empty());

    // Never called again in this run.
    h.script.calls.clear();
    EXPECT_TRUE(h.host.before_send(send));
    EXPECT_EQ(h.script.calls, (std::vector<std::string>{"B:send"}));
}

TEST(PluginHost, EnablingACrashedPluginClearsItsErrorAndAFailingStartSavesItOff) {
    test_support::TempDir dir;
    Host h(1, dir / "solvane.json");
    h.plugins[0]->send = [](MessageSend&) -> bool { throw 1; };
    MessageSend send;
    h.host.before_send(send);
    ASSERT_TRUE(h.host.entries()[0].error);
    EXPECT_FALSE(std::filesystem::exists(dir / "solvane.json")) << "a crash saves nothing";

    h.host.set_enabled(0, true);
    EXPECT_TRUE(h.host.entries()[0].enabled);
    EXPECT_FALSE(h.host.entries()[0].error);

    h.plugins[0]->on_start = [] { throw std::logic_error("no"); };
    h.host.set_enabled(0, false);
    h.host.set_enabled(0, true);
    EXPECT_FALSE(h.host.entries()[0].enabled);
    EXPECT_TRUE(h.host.entries()[0].error);
    const auto saved = read_config(util::read_file(dir / "solvane.json").value());
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->plugins.at("A").enabled);
}

TEST(PluginHost, SwitchingToTheSameStateDoesNothing) {
    test_support::TempDir dir;
    Host h(1, dir / "solvane.json");
    h.host.set_enabled(0, true);
    h.host.set_enabled(5, false);
    EXPECT_TRUE(h.script.calls.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "solvane.json"));
    h.host.set_enabled(0, false);
    EXPECT_EQ(h.script.calls, (std::vector<std::string>{"A:stop"}));
    EXPECT_TRUE(std::filesystem::exists(dir / "solvane.json"));
}

TEST(PluginHost, DeleteAsksEveryPluginAndKeepsWhenOneDoes) {
    Host h(3);
    h.plugins[0]->remove = [](Message&) { return true; };
    h.plugins[1]->remove = [](Message&) -> bool { throw std::runtime_error("x"); };
    Message message;
    EXPECT_TRUE(h.host.message_delete(message));
    EXPECT_EQ(h.script.calls, (std::vector<std::string>{"A:delete", "B:delete", "C:delete"}));
    EXPECT_FALSE(h.host.entries()[1].enabled);
}

TEST(PluginHost, ActionsCarryTheirPluginIndexAndAFailureThereOnlyDropsThem) {
    Host h(3);
    h.plugins[0]->actions = [] { return std::vector<MessageAction>{{.label = "a", .id = "a1"}}; };
    h.plugins[1]->actions = []() -> std::vector<MessageAction> { throw std::runtime_error("x"); };
    h.plugins[2]->actions = [] {
        return std::vector<MessageAction>{{.label = "c1", .id = "c1"}, {.label = "c2", .id = "c2", .danger = true}};
    };
    Message message;
    const auto actions = h.host.message_actions(message);
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].first, 0u);
    EXPECT_EQ(actions[1].first, 2u);
    EXPECT_EQ(actions[2].second.id, "c2");
    EXPECT_TRUE(actions[2].second.danger);
    EXPECT_TRUE(h.host.entries()[1].enabled);
    EXPECT_FALSE(h.host.entries()[1].error);

    EXPECT_EQ(h.host.run_message_action(2, "c1", message), std::optional<ActionResult>(ActionText{"c1"}));
    EXPECT_EQ(h.host.run_message_action(2, "boom", message), std::nullopt);
    EXPECT_FALSE(h.host.entries()[2].enabled);
    // A menu opened before the plugin went off.
    EXPECT_EQ(h.host.run_message_action(2, "c1", message), std::nullopt);
    EXPECT_EQ(h.host.run_message_action(7, "c1", message), std::nullopt);
}

TEST(PluginHost, EnabledEntryFindsOnlyEnabledPluginsByExactName) {
    Host h(2);
    EXPECT_EQ(h.host.enabled_entry("B"), &h.host.entries()[1]);
    EXPECT_EQ(h.host.enabled_entry("b"), nullptr);
    h.host.set_enabled(1, false);
    EXPECT_EQ(h.host.enabled_entry("B"), nullptr);
}

TEST(PluginHost, RecordsDecideTheStateAndUnknownNamesDropAtTheNextSave) {
    test_support::TempDir dir;
    const auto path = dir / "solvane.json";
    Script script;
    ConfigFile config;
    config.plugins["A"] = {.enabled = false, .settings = {{"extra", std::string("kept")}}};
    config.plugins["Gone"] = {.enabled = true, .settings = {}};
    std::vector<std::unique_ptr<Plugin>> list;
    list.push_back(std::make_unique<Scripted>("A", script, true));
    list.push_back(std::make_unique<Scripted>("B", script, true));
    list.push_back(std::make_unique<Scripted>("C", script, false));
    auto host = Solvane::build(std::move(list), config, path);
    EXPECT_EQ(script.calls, (std::vector<std::string>{"B:start"}));
    EXPECT_FALSE(host.entries()[0].enabled);
    EXPECT_TRUE(host.entries()[1].enabled);
    EXPECT_FALSE(host.entries()[2].enabled);
    host.save();
    const auto saved = read_config(util::read_file(path).value()).value();
    EXPECT_FALSE(saved.plugins.contains("Gone"));
    EXPECT_EQ(saved.plugins.size(), 3u);
    EXPECT_TRUE(saved.plugins.at("B").enabled);
    EXPECT_EQ(saved.plugins.at("A").settings.at("extra"), settings::SettingValue(std::string("kept")));
}

}  // namespace
}  // namespace solvane
