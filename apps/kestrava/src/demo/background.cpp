/*
 * Runs the demo's timed work as coroutines that wait on the clock from their handles and then send
 * events. The history and profile tasks answer one request each through the sink in their handles
 * and end. The chatter task loops over a fixed script and sends through the shared current sink.
 * Messages are remembered in the demo state before the event that shows them is sent.
 */
#include "demo/background.hpp"

#include <boost/json/value.hpp>

#include "backend/event.hpp"
#include "demo/arrivals.hpp"
#include "demo/history.hpp"
#include "demo/message_builder.hpp"
#include "demo/message_filters.hpp"
#include "demo/profiles.hpp"
#include "demo/sample_ready.hpp"
#include "demo/sample_settings.hpp"
#include "demo/send.hpp"
#include "demo/state.hpp"
#include "discord/model/profile.hpp"

namespace kestrava::demo {
namespace {

using namespace std::chrono_literals;
namespace json = boost::json;
using FollowUp = ChatterRow::FollowUp;

constexpr auto kChatterPause = 8s;
constexpr auto kChatterTyping = 2s;
constexpr auto kChatterFollowUp = 5s;

// The chatter message's edit or deletion, as the service would send it.
void send_follow_up(const backend::EventSink& sink, const ChatterRow& row, std::uint64_t message_id) {
    if (row.follow_up == FollowUp::none) return;
    json::object data{
        {"id", std::to_string(message_id)},
        {"channel_id", std::to_string(kChatterChannelId)},
        {"guild_id", std::to_string(SAMPLE_SERVER_ID)},
    };
    if (row.follow_up == FollowUp::edit) {
        data["content"] = row.edited_text;
        data["edited_timestamp"] = format_timestamp(static_cast<std::int64_t>(now_ms()));
        dispatch(sink, "MESSAGE_UPDATE", std::move(data));
    } else {
        dispatch(sink, "MESSAGE_DELETE", std::move(data));
    }
}

}  // namespace

// Played from top to bottom and then again from the first row; at 15 s a row, one round takes 90
// s. The last field is read only for edits and stays empty elsewhere.
const std::array<ChatterRow, 6> CHATTER_ROWS{{
    {1001, "just shipped a release build, it idles at 60 MB of RAM \U0001F4C9", FollowUp::edit,
     "just shipped a release build, it idles at 45 MB of RAM \U0001F4C9 (measured properly this time)"},
    {1003, "i'm going to delete this message before anyone sees it", FollowUp::remove, {}},
    {1002, "fun fact: Dear ImGui only redraws Kestrava when something changes, so an idle window costs nothing",
     FollowUp::none, {}},
    {1001, "teh borrow checker is my friend", FollowUp::edit, "the borrow checker is my friend"},
    {1003, "transmute go brrr", FollowUp::remove, {}},
    {1002, "friendly reminder to run `clang-tidy` before you push \U0001F4CE", FollowUp::none, {}},
}};

boost::asio::awaitable<void> history_task(discord::model::Id channel_id, std::optional<discord::model::Id> before,
                                          std::chrono::milliseconds delay, TaskHandles handles) {
    co_await handles.clock->wait(delay);
    std::optional<std::uint64_t> anchor;
    if (before) anchor = before->get();
    auto page = channel_history(channel_id.get(), anchor);
    // Only the first page takes in the live arrivals, as an older page must hold nothing newer
    // than its anchor. They are merged before pin_first_page, so that call sees the same page that
    // is sent.
    if (!before) {
        page = with_arrivals(*handles.state, channel_id.get(), std::move(page));
        pin_first_page(*handles.state, channel_id.get(), page);
    }
    // Covers the merged arrivals too, which arrivals_task has remembered once already.
    for (const auto& message : page) remember_message(*handles.state, message);
    handles.sink.send({backend::Event::Loaded{before, to_messages(page), channel_id}});
}

boost::asio::awaitable<void> profile_task(std::optional<discord::model::Id> guild_id, discord::model::Id user_id,
                                          TaskHandles handles) {
    co_await handles.clock->wait(kProfileDelay);
    std::optional<std::uint64_t> guild;
    if (guild_id) guild = guild_id->get();
    const json::value profile = user_profile(user_id.get(), guild);
    // A profile that cannot be read still produces the event, with the error text in place of the
    // profile, so the request does not go unanswered.
    auto read = discord::model::UserProfile::deserialize_value_ref(profile);
    backend::Outcome<discord::model::UserProfile> result =
        read ? backend::Outcome<discord::model::UserProfile>(std::move(*read)) : std::unexpected(backend::Error::local(read.error().text()));
    handles.sink.send({backend::Event::UserProfileLoaded{guild_id, user_id, std::move(result)}});
}

// The handles and the sink pointer are taken by value because the coroutine keeps using them after
// each wait, long after the caller's own copies may be gone.
boost::asio::awaitable<void> chatter_task(TaskHandles handles,
                                          std::shared_ptr<const backend::EventSink> current_sink) {
    for (std::uint64_t row_counter = 0;; ++row_counter) {
        co_await handles.clock->wait(kChatterPause);
        // The counter keeps growing and the remainder picks the row: 5 gives the last row, 6 the
        // first again. The reference stays valid across the waits because the table is a global
        // constant.
        const ChatterRow& row = CHATTER_ROWS[row_counter % CHATTER_ROWS.size()];
        dispatch(*current_sink, "TYPING_START", typing_start(kChatterChannelId, row.author_id));

        co_await handles.clock->wait(kChatterTyping);
        // Kept in a variable because posted is moved into the dispatch, while the follow-up 5 s
        // later must name the same message.
        const std::uint64_t id = live_message_id(*handles.ids);
        auto posted = message(id, kChatterChannelId, row.author_id, row.text);
        remember_message(*handles.state, posted);
        dispatch(*current_sink, "MESSAGE_CREATE", std::move(posted));

        co_await handles.clock->wait(kChatterFollowUp);
        // Called for each row, so a row without a follow-up still takes the full 15 s.
        send_follow_up(*current_sink, row, id);
    }
}

}  // namespace kestrava::demo
