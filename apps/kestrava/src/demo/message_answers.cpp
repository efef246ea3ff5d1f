#include "demo/message_answers.hpp"

#include <variant>

#include <boost/json/value.hpp>

#include "demo/background.hpp"
#include "demo/message_filters.hpp"
#include "demo/sample_ready.hpp"
#include "demo/sample_settings.hpp"
#include "demo/sample_users.hpp"
#include "demo/send.hpp"
#include "demo/state.hpp"

namespace kestrava::demo {
namespace {

using backend::Command;
namespace json = boost::json;

json::value now_text() { return json::value(format_timestamp(static_cast<std::int64_t>(now_ms()))); }

// The sample server of the channel as text, or null.
json::value guild_id_of(discord::model::Id channel_id) {
    const auto guild = guild_of_channel(channel_id.get());
    return guild ? json::value(std::to_string(*guild)) : json::value(nullptr);
}

void edit(const DemoRun& run, const Command::EditMessage& command) {
    dispatch(run.sink, "MESSAGE_UPDATE",
             json::object{
                 {"id", command.message_id.to_string()},
                 {"channel_id", command.channel_id.to_string()},
                 {"guild_id", guild_id_of(command.channel_id)},
                 {"content", command.content},
                 {"edited_timestamp", now_text()},
             });
}

void remove(const DemoRun& run, const Command::DeleteMessage& command) {
    dispatch(run.sink, "MESSAGE_DELETE",
             json::object{{"id", command.message_id.to_string()}, {"channel_id", command.channel_id.to_string()}});
}

void react(const DemoRun& run, const Command::SetReaction& command) {
    auto [name, data] = reaction_event(command.add ? "MESSAGE_REACTION_ADD" : "MESSAGE_REACTION_REMOVE",
                                       command.channel_id.get(), command.message_id.get(), DEMO_ACCOUNT_ID, "");
    data["emoji"] = command.emoji.serialize_value();
    dispatch(run.sink, name, std::move(data));
}

void pin(const DemoRun& run, const Command::SetPinned& command) {
    channel_messages(*run.state, command.channel_id.get(), command.message_id.get(),
                     command.pinned ? PinChange::pin : PinChange::unpin);
    dispatch(run.sink, "MESSAGE_UPDATE",
             json::object{
                 {"id", command.message_id.to_string()},
                 {"channel_id", command.channel_id.to_string()},
                 {"pinned", command.pinned},
             });
    dispatch(run.sink, "CHANNEL_PINS_UPDATE",
             json::object{{"channel_id", command.channel_id.to_string()}, {"last_pin_timestamp", now_text()}});
}

void list_pins(const DemoRun& run, const Command::LoadPins& command) {
    const auto pinned = channel_messages(*run.state, command.channel_id.get(), 0, PinChange::none);
    run.sink.send({backend::Event::PinsLoaded{to_messages(pinned), command.channel_id}});
}

}  // namespace

bool answer_message_command(DemoRun& run, Command& command) {
    if (auto* send = std::get_if<Command::SendMessage>(&command.value)) {
        run.spawn(send_task(send_request(std::move(send->message)), run.task_handles()), "demo send");
    } else if (auto* load = std::get_if<Command::LoadMessages>(&command.value)) {
        run.spawn(history_task(load->channel_id, load->before, kHistoryDelay, run.task_handles()), "demo history");
    } else if (auto* changed = std::get_if<Command::EditMessage>(&command.value)) {
        edit(run, *changed);
    } else if (auto* deleted = std::get_if<Command::DeleteMessage>(&command.value)) {
        remove(run, *deleted);
    } else if (auto* reaction = std::get_if<Command::SetReaction>(&command.value)) {
        react(run, *reaction);
    } else if (auto* pinned = std::get_if<Command::SetPinned>(&command.value)) {
        pin(run, *pinned);
    } else if (auto* pins = std::get_if<Command::LoadPins>(&command.value)) {
        list_pins(run, *pins);
    } else {
        return false;
    }
    return true;
}

}  // namespace kestrava::demo
