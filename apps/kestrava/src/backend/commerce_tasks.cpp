/*
 * Runs the REST requests for the status and the commerce data as coroutines, each with its own
 * task context. The loading tasks turn the answer into an outcome, a value or a typed error, and
 * send it to the sink as one event whether or not the request worked. Saving the status reports
 * only a failure, as a toast. Accepting a quest reports either way and, on success, goes on to
 * load the quests again.
 */
#include "backend/commerce_tasks.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <fmt/format.h>

#include "i18n/i18n.hpp"
#include "discord/settings_proto/user_settings.hpp"

namespace kestrava::backend {
namespace {

namespace json = boost::json;
using boost::asio::awaitable;

constexpr std::string_view kShopPath =
    "/collectibles-shop?tab=home&include_bundles=true&include_dynamic_blocks=true&variants_return_style=2&"
    "skip_num_categories=0";

// The status patch saved over the stored settings; the error text otherwise.
awaitable<std::optional<std::string>> save_status(const TaskContext& context, const Command::SaveStatus& command) {
    // The stored settings are fetched first because the patch is encoded against them and must
    // carry their data version. If the fetch or the encoding fails, nothing is written.
    auto settings = co_await context.http.settings_proto();
    if (!settings) co_return error_text(settings.error());
    auto patch = discord::settings_proto::encode_status_patch(*settings, command.status, command.custom);
    if (!patch) co_return std::string(i18n::tr("the stored status settings couldn't be changed"));
    json::object body;
    body["settings"] = std::move(*patch);
    body["required_data_version"] = settings->data_version;
    auto saved = co_await context.http.send("PATCH", "/users/@me/settings-proto/1", json::value(std::move(body)));
    if (!saved) co_return error_text(saved.error());
    co_return std::nullopt;
}

// Keeps two failures apart: a failed request keeps the kind and status of its error, while an
// answer that arrived but couldn't be read becomes a local error with the reader's text.
template <class T>
Outcome<T> read_record(discord::http::Result<json::value> answer) {
    if (!answer) return std::unexpected(Error::from(answer.error()));
    auto read = T::deserialize_value(std::move(*answer));
    if (!read) return std::unexpected(Error::local(read.error().text()));
    return std::move(*read);
}

}  // namespace

// A returned text means failure, so an empty optional ends the task without any event.
awaitable<void> save_status_task(TaskContext context, Command::SaveStatus command) {
    if (auto failure = co_await save_status(context, command))
        send_failure_toast(context.sink, i18n::marked("Couldn't save your status: {e}"), *failure);
}

awaitable<void> load_quests_task(TaskContext context) {
    using namespace boost::asio::experimental::awaitable_operators;
    // Waits for both requests. A failure comes back as a value, not an exception, so one failing
    // doesn't cancel the other.
    auto [quests, balance] = co_await (context.http.quests() && context.http.virtual_currency_balance());
    // Only a starting value: both branches below replace it before the event is sent.
    Event::QuestsLoaded loaded{std::unexpected(Error::local(""))};
    if (!quests) {
        loaded.result = std::unexpected(Error::from(quests.error()));
    } else {
        // Empty means the balance is unknown, which differs from a balance of 0.
        std::optional<std::uint64_t> coins;
        if (balance) coins = *balance;
        loaded.result = std::pair{std::move(*quests), coins};
    }
    context.sink.send({std::move(loaded)});
}

awaitable<void> accept_quest_task(TaskContext context, Command::AcceptQuest command) {
    json::object body;
    body["location"] = 11;
    body["is_targeted"] = false;
    body["metadata_raw"] = nullptr;
    body["metadata_sealed"] = nullptr;
    body["traffic_metadata_raw"] = nullptr;
    // The key is present even without a value, as null; both arms are json values so that the
    // conditional has one type.
    body["traffic_metadata_sealed"] =
        command.traffic_metadata_sealed ? json::value(*command.traffic_metadata_sealed) : json::value(nullptr);
    auto enrolled = co_await context.http.send("POST", fmt::format("/quests/{}/enroll", command.quest_id.get()),
                                               json::value(std::move(body)));
    if (!enrolled) {
        send_failure_toast(context.sink, i18n::marked("Couldn't accept the quest: {e}"), error_text(enrolled.error()));
        co_return;
    }
    context.sink.send({Event::Notice{i18n::marked("Quest accepted.")}});
    // Comes last because it gives the context away, and the sink was still needed for the notice.
    co_await load_quests_task(std::move(context));
}

awaitable<void> load_shop_task(TaskContext context) {
    auto answer = co_await context.http.send("GET", std::string(kShopPath), std::nullopt);
    context.sink.send({Event::ShopLoaded{read_record<discord::commerce::Shop>(std::move(answer))}});
}

awaitable<void> load_subscriptions_task(TaskContext context) {
    auto answer = co_await context.http.send("GET", "/users/@me/billing/subscriptions", std::nullopt);
    // Starts as an error that each path below overwrites.
    Outcome<std::vector<discord::commerce::Subscription>> result = std::unexpected(Error::local(""));
    if (!answer) {
        result = std::unexpected(Error::from(answer.error()));
    } else {
        auto read = discord::commerce::Subscription::vec_deserialize_value(std::move(*answer));
        if (read)
            result = std::move(*read);
        else
            result = std::unexpected(Error::local(read.error().text()));
    }
    context.sink.send({Event::SubscriptionsLoaded{std::move(result)}});
}

}  // namespace kestrava::backend
