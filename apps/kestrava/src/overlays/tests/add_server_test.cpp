/*
 * Checks the add-server dialog's logic without drawing it: the commands built from its state, its
 * height, the invite and icon handling, and what a frame's report does to it. Most tests fill an
 * AddServerState, call one function, and look at both the result and what the call left in the
 * state. The server base and the language are set outside that state, so tests that depend on them
 * set them first. The icon test works on real files in a temporary folder.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "discord/http/server_base.hpp"
#include "i18n/i18n.hpp"
#include "overlays/add_server.hpp"
#include "overlays/add_server_view.hpp"
#include "ui/image_codec.hpp"

namespace kestrava::overlays {
namespace {

namespace json = boost::json;

// Returns a reference into the command, which must outlive it. A command of another kind makes
// std::get throw, which fails the test.
const json::value& created_body(const backend::Command& command) {
    const auto& add = std::get<backend::Command::AddServer>(command.value);
    return std::get<backend::AddServerRequest::Create>(add.request.value).body;
}

// A name of blanks only is trimmed to an empty string and still sent; this function does not
// refuse it. Comparing the serialized text pins the order of the keys as well as their values.
TEST(AddServerDialog, CreateMyOwnSendsTheEmptyTemplateWithTheTrimmedNameAndNoIcon) {
    AddServerState state;
    state.name = "  ";
    const auto command = create_command(state);
    EXPECT_TRUE(state.busy);
    EXPECT_EQ(json::serialize(created_body(command)),
              R"({"channels":[],"system_channel_id":null,"guild_template_code":"2TffvPucqHkN","name":"","icon":null})");
}

// The ids tie the list together: "00" and "10" are categories (type 4), the channels under them
// name them in parent_id, and system_channel_id "01" points at "general". Types 0 and 2 are text
// and voice channels.
TEST(AddServerDialog, GamingSendsItsChannelsWithTheTrimmedNameAndNoIcon) {
    AddServerState state;
    state.template_index = 1;
    state.name = "  Ada's server \t";
    const auto command = create_command(state);
    EXPECT_EQ(json::serialize(created_body(command)),
              R"({"channels":[{"id":"00","parent_id":null,"name":"Text Channels","type":4},)"
              R"({"id":"01","parent_id":"00","name":"general","type":0},)"
              R"({"id":"02","parent_id":"00","name":"clips-and-highlights","type":0},)"
              R"({"id":"10","parent_id":null,"name":"Voice Channels","type":4},)"
              R"({"id":"11","parent_id":"10","name":"Lobby","type":2},{"id":"12","parent_id":"10","name":"Gaming","type":2}],)"
              R"("system_channel_id":"01","guild_template_code":"hvtBQMfw6uSJ","name":"Ada's server","icon":null})");
}

TEST(AddServerDialog, ATemplatesChannelsFollowTheirCategoryAndSchoolClubCarriesItsRoles) {
    AddServerState state;
    state.template_index = 4;
    state.name = " Club ";
    state.icon = AddServerIcon{"data:image/png;base64,AAAA", "bytes://add-server-icon-1", nullptr};
    const auto command = create_command(state);
    const auto& body = created_body(command).as_object();
    // The views point into the command's body, so they are valid only while the command lives. The
    // object iterates in insertion order, which lets the comparison check that the roles come
    // right after system_channel_id.
    std::vector<std::string_view> keys;
    for (const auto& entry : body) keys.push_back(entry.key());
    EXPECT_EQ(keys, (std::vector<std::string_view>{"channels", "system_channel_id", "roles", "guild_template_code",
                                                   "name", "icon"}));
    const auto& channels = body.at("channels").as_array();
    // Stops the test here if the count is wrong, because the checks below index up to element 10.
    ASSERT_EQ(channels.size(), 12u);
    EXPECT_EQ(channels[1], json::parse(R"({"id":"01","parent_id":"00","name":"welcome-and-rules","type":0})"));
    EXPECT_EQ(channels[10], json::parse(R"({"id":"22","parent_id":"20","name":"Meeting Room 1","type":2})"));
    EXPECT_EQ(body.at("roles").as_array()[1].as_object().at("color"), 3066993);
    EXPECT_EQ(body.at("name"), "Club");
    EXPECT_EQ(body.at("icon"), "data:image/png;base64,AAAA");
    EXPECT_EQ(body.at("system_channel_id"), "11");
}

// The start screen's height depends on the screen: at 300 it takes the full 300, at 1000 it takes
// 564. The other steps are all tried at 800, where the extra height is added to their own, as in
// 389 + 10 = 399.
TEST(AddServerDialog, HeightsPerScreen) {
    struct Case {
        AddServerStep step;
        bool error;
        float screen, height;
    };
    const Case cases[] = {
        {AddServerStep::start, false, 500, 460}, {AddServerStep::start, false, 300, 300},
        {AddServerStep::start, false, 1000, 564}, {AddServerStep::join, true, 800, 389 + 10},
        {AddServerStep::intent, true, 800, 376 + 10}, {AddServerStep::customize, false, 800, 422 + 10},
    };
    for (const auto& c : cases) {
        AddServerState state;
        state.step = c.step;
        // Only the steps after the start screen get extra height here, so the start rows show the
        // screen's effect alone.
        state.extra_height = c.step == AddServerStep::start ? 0.0f : 10.0f;
        if (c.error) state.error = "x";
        EXPECT_EQ(dialog_height(state, c.screen), c.height) << static_cast<int>(c.step) << " " << c.screen;
    }
}

// Both halves use one state on purpose: the refused invite leaves an error behind, and the
// accepted one must clear it and set busy.
TEST(AddServerDialog, AnInvalidInviteSendsNothingAndShowsTheError) {
    AddServerState state;
    state.invite = "  not an invite at all / ";
    EXPECT_FALSE(join_command(state, "s1"));
    EXPECT_EQ(state.error, "The invite is invalid or has expired.");
    EXPECT_FALSE(state.busy);
    state.invite = " https://discord.gg/abcDEF ";
    const auto command = join_command(state, "s1");
    ASSERT_TRUE(command);
    const auto& join = std::get<backend::AddServerRequest::Join>(
        std::get<backend::Command::AddServer>(command->value).request.value);
    // The code is the link's last part, while the input keeps the whole link as typed, less the
    // blanks around it.
    EXPECT_EQ(join.code, "abcDEF");
    EXPECT_EQ(join.input, "https://discord.gg/abcDEF");
    EXPECT_EQ(join.gateway_session_id, "s1");
    EXPECT_TRUE(state.busy);
    EXPECT_FALSE(state.error);
}

// The join screen's example is an invite link of the configured server, and
// in the demo (no server behind it) one of the service's own short links;
// either is a link the dialog itself reads the example code from.
TEST(AddServerDialog, TheExampleInviteIsTheServersLinkOrInTheDemoTheServicesOwn) {
    // The base is shared by the whole process, so it is saved here and put back before the first
    // ASSERT that could leave the test early.
    const std::string before = discord::server::base();
    // The trailing slash matters: the expected link has a single slash before "invite".
    discord::server::set("https://chat.example.org/");
    EXPECT_EQ(example_invite_link(false), "https://chat.example.org/invite/hTKzmak");
    const std::string demo = example_invite_link(true);
    EXPECT_EQ(demo, "https://discord.gg/hTKzmak");
    discord::server::set(before);
    EXPECT_EQ(example_invite_link(true), demo) << "whatever the server base";
    // Feeds each link back through join_command, so the example shown to the user is also one the
    // dialog accepts.
    for (const std::string& link : {example_invite_link(false), demo}) {
        AddServerState state;
        state.invite = link;
        const auto command = join_command(state, std::nullopt);
        ASSERT_TRUE(command) << link;
        EXPECT_EQ(std::get<backend::AddServerRequest::Join>(std::get<backend::Command::AddServer>(command->value).request.value).code,
                  kExampleInviteCode);
    }
}

// Whether the frame's report keeps the dialog open, and what it sends: a
// create in flight survives a click outside but not Escape or the close glyph.
TEST(AddServerDialog, WhatClosesTheDialogAndWhatIsSent) {
    using Kind = AddServerAction::Kind;
    // `open` is what carry_out should return and `sent` is how many commands it should pass on.
    struct Case {
        const char* what;
        Kind kind;
        bool busy, outside, escape;
        bool open;
        std::size_t sent;
    };
    const Case cases[] = {
        {"outside while creating", Kind::none, true, true, false, true, 0},
        {"outside while idle", Kind::none, false, true, false, false, 0},
        {"escape while creating", Kind::none, true, false, true, false, 0},
        {"close glyph while creating", Kind::close, true, false, false, false, 0},
        {"create", Kind::create, false, false, false, true, 1},
        {"join a code", Kind::join, false, false, false, true, 1},
        {"escape wins over create", Kind::create, false, false, true, false, 0},
    };
    for (const auto& c : cases) {
        AddServerState state;
        // The name and invite are usable in every row, so the outcome depends only on the action,
        // busy, the outside click and Escape.
        state.name = "Tea";
        state.invite = "abcDEF";
        state.busy = c.busy;
        std::vector<backend::Command> sent;
        AddServerReport report;
        report.action.kind = c.kind;
        report.pressed_outside = c.outside;
        const bool open = carry_out(state, report, c.escape, [&](backend::Command command) { sent.push_back(std::move(command)); },
                                    "s1", [](auto) { return false; });
        EXPECT_EQ(open, c.open) << c.what;
        EXPECT_EQ(sent.size(), c.sent) << c.what;
    }

    // From here one state goes through three reports in turn, to show what each step keeps and
    // what it clears.
    AddServerState state;
    state.step = AddServerStep::join;
    state.invite = "bad code!";
    std::size_t sent = 0;
    AddServerReport join;
    join.action.kind = Kind::join;
    // A refused join sends nothing but leaves the dialog open, so that the error can be read and
    // the invite corrected.
    EXPECT_TRUE(carry_out(state, join, false, [&](backend::Command) { ++sent; }, std::nullopt, {}));
    EXPECT_EQ(sent, 0u) << "a space and an exclamation mark: no code";
    EXPECT_EQ(state.error, "The invite is invalid or has expired.");
    AddServerReport back;
    back.action = {Kind::go_to, AddServerStep::start, 0};
    carry_out(state, back, false, [&](backend::Command) { ++sent; }, std::nullopt, {});
    EXPECT_EQ(state.step, AddServerStep::start);
    EXPECT_FALSE(state.error) << "a step change clears the error";
    EXPECT_EQ(state.invite, "bad code!") << "the typed invite survives";
    AddServerReport chosen;
    // The third field is the template's index. The step given here is start, yet the state ends on
    // intent: choosing a template decides the next step by itself.
    chosen.action = {Kind::choose_template, AddServerStep::start, 5};
    carry_out(state, chosen, false, [&](backend::Command) { ++sent; }, std::nullopt, {});
    EXPECT_EQ(state.template_index, 5u);
    EXPECT_EQ(state.step, AddServerStep::intent);
}

// An empty name looks the same before the first fill and after the user clears it, so the state
// has to remember that the fill has happened; otherwise the last check would find "Ada's server"
// again.
TEST(AddServerDialog, TheNameIsFilledOnceOnTheCustomizeScreen) {
    // The expected name is English, so the language is set here instead of relying on what an
    // earlier test left.
    i18n::set_language("xx");
    AddServerState state;
    prefill_name(state, "Ada");
    EXPECT_TRUE(state.name.empty()) << "not on the start screen";
    state.step = AddServerStep::customize;
    prefill_name(state, "Ada");
    EXPECT_EQ(state.name, "Ada's server");
    state.name.clear();
    prefill_name(state, "Ada");
    EXPECT_TRUE(state.name.empty()) << "a cleared name stays cleared";
}

// A folder of test files removed at the end.
struct Files {
    // The process id keeps test runs going on at the same time out of each other's folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("add-server-icon-" + std::to_string(::getpid()));
    Files() { std::filesystem::create_directories(dir); }
    // Also runs when an ASSERT leaves the test early, since that is an ordinary return.
    ~Files() { std::filesystem::remove_all(dir); }
    std::filesystem::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // written out before the path is handed back.
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
        return dir / name;
    }
};

std::uint64_t icon_number(const AddServerState& state) {
    const std::string_view prefix = "bytes://add-server-icon-";
    EXPECT_TRUE(state.icon->uri.starts_with(prefix)) << state.icon->uri;
    return std::stoull(state.icon->uri.substr(prefix.size()));
}

TEST(AddServerDialog, APickedIconArrivesThroughTheChooserAndEachPickGetsAFreshAddress) {
    Files files;
    // Two by two pixels at four bytes each make the 16 bytes.
    const auto png = ui::image_codec::encode_png({2, 2, std::vector<std::uint8_t>(16, 200)});
    ASSERT_TRUE(png);
    const auto picture = files.write("icon.png", *png);
    // The name ends in .png but the content is two letters, so the load can fail only on what the
    // file holds.
    const auto not_image = files.write("notes.png", {'h', 'i'});

    AddServerState state;
    // The chooser keeps the callback instead of calling it, which lets the test decide when the
    // answer arrives, or whether it does.
    std::function<void(std::filesystem::path)> answer;
    const IconChooser chooser = [&](std::function<void(std::filesystem::path)> a) {
        answer = std::move(a);
        return true;
    };
    pick_icon(state, chooser);
    EXPECT_FALSE(take_chosen_icon(state)) << "nothing before the chooser answers (a cancel never does)";
    answer(picture);
    const auto chosen = take_chosen_icon(state);
    ASSERT_EQ(chosen, picture);
    EXPECT_FALSE(take_chosen_icon(state)) << "taken once";
    // load_icon returns an error text, so an empty result means success.
    ASSERT_FALSE(load_icon(state, *chosen));
    EXPECT_TRUE(state.icon->data_url.starts_with("data:image/png;base64,"));
    // The state keeps the file's encoded bytes, not the decoded pixels: the size equals the PNG's.
    EXPECT_EQ(state.icon->bytes->size(), png->size());
    const auto first = icon_number(state);

    const auto error = load_icon(state, not_image);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->starts_with("That file isn't an image Kestrava can read")) << *error;
    EXPECT_EQ(icon_number(state), first) << "a failed load keeps the icon";
    EXPECT_TRUE(load_icon(state, files.dir / "missing.png")->starts_with("Couldn't read the file: "));

    ASSERT_FALSE(load_icon(state, picture));
    // Exactly one more than the first: the same picture gets a new address when picked again, and
    // the two failed loads in between used up no number.
    EXPECT_EQ(icon_number(state), first + 1);

    // The chooser of a closed dialog answers into nothing.
    pick_icon(state, chooser);
    // The callback is moved out first and called only after the state has been replaced. The path
    // must not turn up in the new state, and the call must not depend on the old one still being
    // there.
    const auto late = std::move(answer);
    state = AddServerState{};
    late(picture);
    EXPECT_FALSE(take_chosen_icon(state));
}

}  // namespace
}  // namespace kestrava::overlays
