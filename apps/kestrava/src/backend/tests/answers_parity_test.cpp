// Every command sent to the demo loop and to the backend against the fake
// service: where the demo answers, the backend answers with the same kinds
// of events. Gateway events are left out: the demo plays the service's
// dispatches itself, the backend leaves them to the gateway.

#include <gtest/gtest.h>

#include <map>
#include <cstdlib>
#include <set>

#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "backend/backend.hpp"
#include "demo/run.hpp"
#include "discord/spotify/spotify.hpp"
#include "support/fake_service/spotify_stand_in.hpp"
#include "task_harness.hpp"
#include "util/overloaded.hpp"

namespace {

using namespace backend_test;
using backend::Command;
using backend::Event;
using discord::model::Id;
using test_support::HttpReply;
namespace json = boost::json;
using Kinds = std::set<std::uint8_t>;

// Demo waits end at once.
class NoWait final : public kestrava::demo::DemoClock {
public:
    boost::asio::awaitable<void> wait(std::chrono::milliseconds) override { co_return; }
};

template <std::size_t I = 0>
void every_variant(std::vector<Command>& out) {
    using Variant = decltype(Command::value);
    if constexpr (I < std::variant_size_v<Variant>) {
        out.push_back({Variant(std::in_place_index<I>)});
        every_variant<I + 1>(out);
    }
}

// One command of each kind, filled in where an empty one would say nothing.
std::vector<Command> sample_commands() {
    std::vector<Command> commands;
    every_variant(commands);
    for (auto& command : commands) {
        std::visit(util::Overloaded{
                       [](Command::SendMessage& send) {
                           send.message.channel_id = Id(5);
                           send.message.nonce = "n1";
                           send.message.content = "hi";
                       },
                       [](Command::LoadMessages& load) { load.channel_id = Id(5); },
                       [](Command::LoadUserProfile& load) { load.user_id = Id(2); },
                       [](Command::OpenDm& open) { open.user_id = Id(2); },
                       [](Command::FriendChange& change) { change.user_id = Id(2); },
                       [](Command::AddServer& add) {
                           add.request.value = backend::AddServerRequest::Join{"abc", "abc", std::nullopt};
                       },
                       [](Command::SendToUser& text) {
                           text.user_id = Id(2);
                           text.content = "hi";
                       },
                       [](Command::LoadMessageRequests& load) { load.channel_ids = {Id(5)}; },
                       [](Command::AddFriend& add) { add.username = "friend"; },
                       [](Command::LoadGameInfo& games) { games.ids = {Id(1)}; },
                       [](Command::Search& search) { search.query_key = "q"; },
                       [](Command::LoadSound& sound) { sound.url = "SOUND"; },
                       [](Command::Request& request) { request.key = "k"; request.path = "/any"; },
                       [](Command::RequestWithStatus& request) { request.key = "k"; request.path = "/any"; },
                       [](Command::ModerationAction& action) { action.key = "k"; action.path = "/any"; },
                       [](Command::UploadForm& form) {
                           form.key = "k";
                           form.path = "/any";
                           form.file = {"a.png", {1, 2}, "image/png"};
                       },
                       [](Command::SendAttachments& upload) { upload.key = "k"; },
                       [](Command::FinishMfa& mfa) { mfa.key = "k"; mfa.path = "/any"; },
                       [](Command::SaveChannel& save) { save.body = json::object{}; },
                       [](Command::CreateChannel& create) { create.body = json::object{}; },
                       [](auto&) {},
                   },
                   command.value);
    }
    return commands;
}

Kinds kinds_of(const std::vector<backend::TaggedEvent>& events) {
    Kinds kinds;
    for (const auto& tagged : events)
        if (!std::holds_alternative<Event::Gateway>(tagged.event.value)) kinds.insert(backend::tag(tagged.event));
    return kinds;
}

// Runs `loop` over the one command until it and every task it started end.
template <class Loop>
Kinds answer_kinds(Command command, Loop loop) {
    auto commands = std::make_shared<backend::CommandQueue>();
    auto [sink, receiver] = backend::event_queue(std::make_shared<CountingRepaint>());
    commands->push(std::move(command));
    commands->close();
    boost::asio::io_context context;
    boost::asio::co_spawn(context, loop(commands, std::move(sink)), boost::asio::detached);
    context.run_for(std::chrono::seconds(10));
    std::vector<backend::TaggedEvent> events;
    for (auto& event : receiver.drain()) events.push_back(std::move(event));
    return kinds_of(events);
}

// The fake service answers each path as a working service would.
HttpReply service_answer(const test_support::HttpRequestSeen& request) {
    const std::string& path = request.path;
    const std::string message = R"({"id":"100","channel_id":"5","content":"hi","author":{"id":"2","username":"b"}})";
    if (path.ends_with("/messages") && request.method == "GET") return HttpReply::json(200, "[" + message + "]");
    if (path.ends_with("/messages/search")) return HttpReply::json(200, R"({"total_results":0,"messages":[]})");
    if (path == "/api/v9/users/@me/mentions") return HttpReply::json(200, "[]");
    if (path.find("/profile") != std::string::npos) return HttpReply::json(200, R"({"user":{"id":"2","username":"b"}})");
    if (path == "/api/v9/users/@me/channels") return HttpReply::json(200, R"({"id":"70","type":1})");
    if (path == "/api/v9/invites/abc" && request.method == "GET") return HttpReply::json(200, R"({"guild":{"id":"9"}})");
    if (path.ends_with("/invites")) return HttpReply::json(200, R"({"code":"c"})");
    if (path.starts_with("/api/v9/users/@me/message-requests")) return HttpReply::json(200, "[]");
    if (path == "/api/v9/applications/public") return HttpReply::json(200, R"([{"id":"1","name":"Game"}])");
    if (path.ends_with("/pins") || path.ends_with("/messages/pins")) return HttpReply::json(200, "[]");
    if (path == "/api/v9/quests/@me") return HttpReply::json(200, R"({"quests":[]})");
    if (path.ends_with("/billing/subscriptions") || path.starts_with("/api/v9/gifs/")) return HttpReply::json(200, "[]");
    if (path.ends_with("/attachments")) return HttpReply::json(200, R"({"attachments":[]})");
    if (path.ends_with("/settings-proto/1")) return HttpReply::json(200, R"({"settings":""})");
    if (path.starts_with("/registry/v1/")) return HttpReply::json(200, R"({"users":{},"now":1})");
    if (path.starts_with("/v1/")) return HttpReply::json(200, R"({"items":[]})");
    return HttpReply::json(200, "{}");
}

// Where the two answer differently on purpose: the demo refuses changes to
// its sample world with a notice or a toast, and its quest list comes back
// without the "Quest accepted." notice.
const std::map<std::uint8_t, std::string_view> kDifferentOnPurpose = {
    {Command::ChangeRole::kTag, "the demo refuses with a notice"},
    {Command::SaveGuildSetting::kTag, "the demo refuses with a notice"},
    {Command::SaveChannel::kTag, "the demo refuses with a notice; a saved channel shows no notice"},
    {Command::LeaveGuild::kTag, "the demo refuses with a notice"},
    {Command::AcceptQuest::kTag, "the demo sends no notice"},
    {Command::UpdateVoiceState::kTag, "the demo has no voice and says so"},
    {Command::ListenAlong::kTag, "the demo has no Spotify and says so"},
};

TEST(AnswersParity, TheBackendAnswersEveryCommandTheDemoAnswersWithTheSameKinds) {
    TaskRun run;
    run.http.otherwise(service_answer);
    test_support::serve_spotify_connection(run.http, "acct", "tok");
    discord::spotify::set_api_base(run.http.base_url() + "/v1");
    ::setenv("KESTRAVA_REGISTRY_URL", (run.http.base_url() + "/registry").c_str(), 1);
    const std::string sound_url = run.http.base_url() + "/sound.ogg";

    std::vector<std::string> differences;
    for (auto command : sample_commands()) {
        // A login runs until the loop's runtime ends; its answers are tested on their own.
        if (std::holds_alternative<Command::Connect>(command.value)) continue;
        if (auto* sound = std::get_if<Command::LoadSound>(&command.value)) sound->url = sound_url;
        const auto command_tag = backend::tag(command);
        auto demo_kinds = answer_kinds(command, [](auto commands, auto sink) {
            return kestrava::demo::run(std::move(commands), std::move(sink), std::make_shared<NoWait>());
        });
        if (demo_kinds.empty() || kDifferentOnPurpose.contains(command_tag)) continue;
        auto backend_kinds = answer_kinds(std::move(command), [](auto commands, auto sink) {
            return backend::run(std::move(commands), std::move(sink), {});
        });
        if (backend_kinds != demo_kinds)
            differences.push_back(fmt::format("command {}: demo {} backend {}", command_tag, fmt::join(demo_kinds, ","),
                                              fmt::join(backend_kinds, ",")));
    }
    discord::spotify::set_api_base("");
    ::unsetenv("KESTRAVA_REGISTRY_URL");
    EXPECT_TRUE(differences.empty()) << fmt::format("{}", fmt::join(differences, "\n"));
}

}  // namespace
