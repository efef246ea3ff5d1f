#include "demo/people_answers.hpp"

#include <variant>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "demo/background.hpp"
#include "demo/sample_members.hpp"
#include "demo/sample_users.hpp"
#include "demo/send.hpp"
#include "demo/state.hpp"
#include "discord/model/channel.hpp"
#include "util/log.hpp"

namespace kestrava::demo {
namespace {

using backend::Command;
using backend::Event;
namespace json = boost::json;

constexpr std::uint64_t kDmChannelOffset = 3000;
constexpr std::int64_t kDmChannelType = 1;
constexpr std::int64_t kFriendRelationship = 1;

// A direct-message channel made anew for the user: id user + 3000.
void open_dm(const DemoRun& run, discord::model::Id user_id) {
    const json::value channel = json::object{
        {"id", std::to_string(user_id.get() + kDmChannelOffset)},
        {"type", kDmChannelType},
        {"recipients", json::array{user(user_id.get())}},
    };
    auto read = discord::model::Channel::deserialize_value_ref(channel);
    if (!read) {
        // The sample user objects always read; this would be a fault of ours.
        util::log::logger("kestrava::demo")->error("demo: DM channel did not read: {}", read.error().text());
        return;
    }
    run.sink.send({Event::DmOpened{std::move(*read)}});
}

void fetch_file(const DemoRun& run, std::string url) {
    auto bytes = uploaded_file(*run.state, url);
    backend::Outcome<backend::SharedBytes> result =
        bytes ? backend::Outcome<backend::SharedBytes>(std::move(*bytes)) : std::unexpected(backend::Error::local(std::string(i18n::tr(kFileNotFound))));
    run.sink.send({Event::SoundLoaded{std::move(url), std::move(result)}});
}

void save_status(const DemoRun& run, const std::string& status) {
    dispatch(run.sink, "SESSIONS_REPLACE", json::array{json::object{{"session_id", "all"}, {"status", status}}});
}

void add_friend(const DemoRun& run, discord::model::Id user_id) {
    dispatch(run.sink, "RELATIONSHIP_ADD",
             json::object{{"id", user_id.to_string()}, {"type", kFriendRelationship}, {"user", user(user_id.get())}});
}

void change_friend(const DemoRun& run, const Command::FriendChange& change) {
    if (change.add)
        add_friend(run, change.user_id);
    else
        dispatch(run.sink, "RELATIONSHIP_REMOVE",
                 json::object{{"id", change.user_id.to_string()}, {"type", kFriendRelationship}});
    run.sink.send({Event::FriendChangeDone{change.user_id}});
}

}  // namespace

bool answer_people_command(DemoRun& run, Command& command) {
    if (auto* profile = std::get_if<Command::LoadUserProfile>(&command.value)) {
        run.spawn(profile_task(profile->guild_id, profile->user_id, run.task_handles()), "demo profile");
    } else if (auto* dm = std::get_if<Command::OpenDm>(&command.value)) {
        open_dm(run, dm->user_id);
    } else if (auto* file = std::get_if<Command::LoadSound>(&command.value)) {
        fetch_file(run, std::move(file->url));
    } else if (auto* status = std::get_if<Command::SaveStatus>(&command.value)) {
        save_status(run, status->status);
    } else if (auto* change = std::get_if<Command::FriendChange>(&command.value)) {
        change_friend(run, *change);
    } else if (auto* accept = std::get_if<Command::AcceptStrangerRequest>(&command.value)) {
        add_friend(run, accept->user_id);
    } else if (auto* subscribe = std::get_if<Command::SubscribeGuild>(&command.value)) {
        dispatch(run.sink, "GUILD_MEMBER_LIST_UPDATE", member_list(subscribe->guild_id.get()));
    } else {
        return false;
    }
    return true;
}

}  // namespace kestrava::demo
