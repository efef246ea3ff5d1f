/*
 * Checks how a chosen slash command and its typed values become either a message text or an
 * interaction body, and how running it hands that result to the host. Most tests go through
 * prepare_command, which reads the session, channels and users from a store and returns an error
 * text when something is missing. The last test uses run_command and looks at what the fake host
 * recorded. The store is built anew for each test, so a test may remove the session or add
 * channels freely.
 */
#include "content/commands.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "content/tests/fake_action_host.hpp"

namespace kestrava::content {
namespace {

using testing::FakeActionHost;

const Id kCommandChannel{10};
const Id kCommandGuild{20};

// The options are spliced in as raw JSON text, so they must be a valid array; parsing throws
// otherwise. The path names the subcommand group and subcommand that were chosen, and is empty for
// a plain command.
CommandSelection app_command(std::string_view options_json, std::vector<std::string> path = {}) {
    auto command = boost::json::parse(R"({"id": "900", "application_id": "800", "version": "1", "name": "cmd",
                                          "type": 1, "options": )" + std::string(options_json) + "}");
    return {"App", std::move(command), std::move(path)};
}

// The builtin flag takes the place of the ids and options that an application command carries.
CommandSelection builtin(std::string_view name) {
    return {"Built-in", boost::json::parse(R"({"name": ")" + std::string(name) + R"(", "builtin": true})"), {}};
}

class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        store.session_id = "sess";
        discord::model::Channel channel;
        channel.id = kCommandChannel;
        channel.guild_id = kCommandGuild;
        store.channels.insert_or_assign(kCommandChannel, channel);
        discord::model::User alice;
        alice.id = Id{555};
        // The username is spelled with a digit and the global name without, so a lookup by either
        // shows which of them matched.
        alice.username = "al1ce";
        alice.global_name = "Alice";
        store.users.insert_or_assign(alice.id, alice);
    }

    // The nonce is fixed at 42 so that a whole body can be compared.
    std::expected<CommandRun, std::string> run(const CommandSelection& s, std::vector<CommandValue> values) {
        return prepare_command(s, values, kCommandChannel, store, "42");
    }

    // The single option value sent for `text` of an option of `type`.
    std::expected<boost::json::value, std::string> option_value(int type, std::string text,
                                                                std::string extra = "") {
        // The extra text is inserted after the name and must begin with its own comma.
        const auto selection = app_command(R"([{"type": )" + std::to_string(type) + R"(, "name": "x")" + extra + "}]");
        auto result = run(selection, {{"x", std::move(text)}});
        if (!result) return std::unexpected(result.error());
        const auto& body = std::get<CommandInteraction>(*result).body;
        // Returned by value, so the result outlives the local body it is taken from. A missing
        // option makes at() throw and the test fail.
        return body.at("data").at("options").at(0).at("value");
    }

    Store store;
};

// Covers the edges of each conversion. Integers take a sign but no fraction and must fit 64 signed
// bits: -9223372036854775808 passes, 9223372036854775808 is one too many. For type 5, any text but
// "true" tried here gives false, not an error. A mention yields its id even for a user not in the
// store, while names are matched without regard to case. A choice sends its own value, so "2"
// becomes the number 2; text matching no choice is sent as typed.
TEST_F(Commands, OptionConversions) {
    struct Case {
        int type;
        std::string text;
        std::string expected;  // JSON text, or the error
        std::string extra = "";
    };
    const std::vector<Case> cases = {
        {4, "+5", "5"},
        {4, "-0", "0"},
        {4, "5.0", "x needs a whole number."},
        {4, "+", "x needs a whole number."},
        {4, "9223372036854775808", "x needs a whole number."},
        {4, "-9223372036854775808", "-9223372036854775808"},
        {10, "1e3", "1E3"},
        {10, "inf", "null"},
        {10, "abc", "x needs a number."},
        {5, "true", "true"},
        {5, "yes", "false"},
        {6, "<@!123>", "\"123\""},
        {9, "@alice", "\"555\""},
        {6, "AL1CE", "\"555\""},
        {6, "bob", "Couldn't find a user called bob."},
        {3, "2", "2", R"(, "choices": [{"name": "one", "value": 1}, {"name": "two", "value": 2}])"},
        {3, "three", "\"three\"", R"(, "choices": [{"name": "one", "value": 1}])"},
        {3, "  padded  ", "\"padded\""},
    };
    for (const auto& c : cases) {
        const auto value = option_value(c.type, c.text, c.extra);
        // Values and errors share one column. A string value is serialized with quotes and an
        // error has none, so the two cannot be confused.
        const std::string shown = value ? boost::json::serialize(*value) : value.error();
        EXPECT_EQ(shown, c.expected) << c.type << " " << c.text;
    }
}

TEST_F(Commands, TheInteractionBody) {
    // The path makes the body nest group, sub and the value in that order. The optional s gets no
    // value and is left out of the options.
    auto selection = app_command(R"([{"type": 2, "name": "group", "options": [
        {"type": 1, "name": "sub", "options": [{"type": 4, "name": "n", "required": true}, {"type": 3, "name": "s"}]}]}])",
                                 {"group", "sub"});
    // The command's own guild_id is what puts guild_id into data; the outer guild_id comes from
    // the channel.
    selection.command.as_object()["guild_id"] = "20";
    auto result = run(selection, {{"n", "7"}});
    ASSERT_TRUE(result) << result.error();
    const auto& body = std::get<CommandInteraction>(*result).body;
    boost::json::value expected = boost::json::parse(R"({
        "type": 2, "application_id": "800", "guild_id": "20", "channel_id": "10", "session_id": "sess",
        "nonce": "42", "analytics_location": "slash_ui",
        "data": {"version": "1", "id": "900", "name": "cmd", "type": 1,
                 "options": [{"type": 2, "name": "group", "options": [
                     {"type": 1, "name": "sub", "options": [{"type": 4, "name": "n", "value": 7}]}]}],
                 "application_command": null, "attachments": [], "guild_id": "20"}})");
    // The body repeats the whole command definition, so it is filled in here after guild_id was
    // added, not written out twice.
    expected.as_object()["data"].as_object()["application_command"] = selection.command;
    EXPECT_EQ(boost::json::value(body), expected);

    // A required option never shown fails; in a DM the guild is null.
    EXPECT_EQ(run(selection, {}).error(), "Fill in n first.");
    // A channel without a guild id stands for the DM.
    discord::model::Channel dm;
    dm.id = Id{11};
    store.channels.insert_or_assign(dm.id, dm);
    const auto in_dm = prepare_command(app_command("[]"), {}, dm.id, store, "1");
    EXPECT_TRUE(std::get<CommandInteraction>(*in_dm).body.at("guild_id").is_null());

    store.session_id.reset();
    EXPECT_EQ(run(app_command("[]"), {}).error(), "Not connected yet, try again in a moment.");
}

// The face follows the trimmed message after one space, or stands alone when there is none. The
// wrapping commands need a text: three spaces count as empty and give the error.
TEST_F(Commands, BuiltIns) {
    struct Case {
        std::string name;
        std::string message;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"shrug", "", "¯\\_(ツ)_/¯"},
        {"shrug", "hi", "hi ¯\\_(ツ)_/¯"},
        {"tableflip", "", "(╯°□°)╯︵ ┻━┻"},
        {"unflip", " x ", "x ┬─┬ノ( º _ ºノ)"},
        {"me", "wave", "_wave_"},
        {"spoiler", "it", "||it||"},
        {"me", "   ", "Fill in message first."},
        {"other", "x", "Fill in message first."},
    };
    for (const auto& c : cases) {
        const auto result = run(builtin(c.name), {{"message", c.message}});
        EXPECT_EQ(result ? std::get<BuiltinMessage>(*result).text : result.error(), c.expected) << c.name;
    }
    // Counts UTF-8 bytes: two for each macron, three for the katakana and six for the ASCII
    // characters make 13, with the escaped backslash as one.
    EXPECT_EQ(std::string("¯\\_(ツ)_/¯").size(), 13u);
}

// run_command returns nothing on success and the error text on failure. The last call shows that a
// failed command sends no message.
TEST_F(Commands, RunningSendsTheMessageOrTheRequest) {
    FakeActionHost host;
    host.store_ = store;
    EXPECT_EQ(run_command(host, builtin("shrug"), {}, kCommandChannel), std::nullopt);
    ASSERT_EQ(host.sent_messages.size(), 1u);
    EXPECT_EQ(run_command(host, app_command("[]"), {}, kCommandChannel), std::nullopt);
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].key, "cmd:run");
    EXPECT_EQ(host.requests[0].path, "/interactions");
    EXPECT_EQ(run_command(host, builtin("me"), {}, kCommandChannel), "Fill in message first.");
    EXPECT_EQ(host.sent_messages.size(), 1u);
}

}  // namespace
}  // namespace kestrava::content
