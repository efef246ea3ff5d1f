/*
 * Sends friend-list changes to Discord's REST API and reports each outcome as an event.
 * friend_queue_item turns a command into a queue item, and one FriendWorker takes the items in
 * order: fetch, wait out the pause, send, record the end. Those end times set the following pause,
 * so a single worker must own the state and keep that sequence. A captcha or a refusal also ends
 * the changes waiting behind it. Adding by user name and ignoring go straight to the API, outside
 * the queue and its pauses.
 */
#include "backend/friend_tasks.hpp"

#include <deque>
#include <unordered_map>

#include <fmt/format.h>

#include "i18n/i18n.hpp"
#include "util/log.hpp"
#include "util/overloaded.hpp"
#include "util/queue_wait.hpp"

namespace kestrava::backend {
namespace {

namespace json = boost::json;
using boost::asio::awaitable;
using discord::http::Duration;
using discord::http::Instant;

constexpr std::uint64_t kNeedsConfirmCode = 80013;
constexpr std::uint64_t kRefusedCode = 40002;
constexpr auto kRecentWindow = std::chrono::seconds(60);
constexpr auto kRateLimitPause = std::chrono::seconds(30);
constexpr std::size_t kBusyCount = 5;

std::string relationship_path(Id user) { return fmt::format("/users/@me/relationships/{}", user.get()); }

void toast(const EventSink& sink, std::string_view english, std::string error) {
    sink.send({Event::Error{i18n::tr_args(english, {{"error", error}})}});
}

// The state the worker keeps from one change to the next.
class FriendWorker {
public:
    FriendWorker(std::shared_ptr<FriendQueue> queue, std::function<double()> random)
        : queue_(std::move(queue)), random_(std::move(random)) {}

    awaitable<void> run() {
        // A closed queue ends the loop only once waiting_ is empty, because next() waits on the
        // queue only when it holds nothing itself.
        while (auto item = co_await next()) {
            co_await pause();
            co_await apply(std::move(*item));
        }
    }

private:
    // The next item; later arrivals are kept in `waiting_` so they can be counted.
    awaitable<std::optional<FriendQueueItem>> next() {
        if (waiting_.empty()) {
            auto item = co_await util::receive(*queue_);
            if (!item) co_return std::nullopt;
            waiting_.push_back(std::move(*item));
        }
        take_arrivals();
        auto item = std::move(waiting_.front());
        waiting_.pop_front();
        co_return item;
    }

    void take_arrivals() {
        auto drained = queue_->drain();
        for (auto& item : drained.items) waiting_.push_back(std::move(item));
    }

    awaitable<void> pause() {
        auto clock = discord::http::clock();
        const Instant now = clock->now();
        while (!recent_.empty() && now - recent_.front() > kRecentWindow) recent_.pop_front();
        // The first change has no last_end_ and goes at once. Later pauses run from the end of the
        // last request, so idle time counts: with a 1.8 s pause and a request that ended 1 s ago,
        // 0.8 s is left.
        Instant due = last_end_ ? *last_end_ + friend_change_pause(recent_.size(), random_()) : now;
        // A rate-limit pause can only lengthen the wait. One that has passed has no effect, so
        // not_before_ needs no reset.
        if (not_before_ && *not_before_ >= due) due = *not_before_;
        if (due <= now) co_return;
        task_logger().info("friends: next friend-list change in {:.1f}s ({} queued)",
                      std::chrono::duration<double>(due - now).count(), waiting_.size());
        co_await clock->sleep(due - now);
    }

    // An explicit location is remembered per user. ConfirmAccept and CaptchaRetry items come
    // without one, so they reuse that of the user's earlier change, or "Friends" when there was
    // none.
    std::string location_for(const FriendQueueItem& item) {
        if (item.location) {
            locations_[item.user_id.get()] = *item.location;
            return *item.location;
        }
        auto found = locations_.find(item.user_id.get());
        return found != locations_.end() ? found->second : std::string(kDefaultFriendLocation);
    }

    awaitable<discord::http::Result<void>> send_change(const FriendQueueItem& item, std::string location) {
        const auto& http = item.context.http;
        if (std::holds_alternative<FriendChangeKind::Remove>(item.kind.value)) {
            discord::http::Headers headers{discord::http::context_header(location)};
            auto removed =
                co_await http.call("DELETE", relationship_path(item.user_id), std::nullopt, std::move(headers));
            if (!removed) co_return std::unexpected(std::move(removed.error()));
            co_return discord::http::Result<void>();
        }
        // A plain Request leaves captcha empty and confirm false. A retry sets both, so a captcha
        // met while confirming doesn't lose the confirmation.
        std::optional<CaptchaSolution> captcha;
        bool confirm = std::holds_alternative<FriendChangeKind::ConfirmAccept>(item.kind.value);
        if (const auto* retry = std::get_if<FriendChangeKind::CaptchaRetry>(&item.kind.value)) {
            captcha = retry->captcha;
            confirm = retry->confirm;
        }
        co_return co_await http.relationship_request(std::move(location), item.user_id, std::move(captcha), confirm);
    }

    awaitable<void> apply(FriendQueueItem item) {
        auto clock = discord::http::clock();
        std::string location = location_for(item);
        // Compared again after the request: a different value means a rate limit was counted
        // meanwhile, even if the call itself succeeded in the end.
        const auto limited_seen = discord::http::RATE_LIMITED.load();
        auto sent = co_await send_change(item, std::move(location));
        const Instant end = clock->now();
        // Failed changes are recorded too, so errors don't shorten the next pause.
        last_end_ = end;
        recent_.push_back(end);
        if (discord::http::RATE_LIMITED.load() != limited_seen) {
            task_logger().warn("friends: Discord rate-limited a friend-list change; waiting {}s before the next",
                          kRateLimitPause.count());
            not_before_ = end + kRateLimitPause;
        }
        const EventSink& sink = item.context.sink;
        std::optional<std::string_view> stop;
        if (!sent) stop = report_failure(sink, item, Error::from(sent.error()));
        // Sent for success and failure alike, after the event that explains a failure and before
        // the waiting items get theirs.
        sink.send({Event::FriendChangeDone{item.user_id}});
        if (stop) drop_waiting(sink, *stop);
    }

    // Tells the interface how the change failed; the reason to stop, if any.
    std::optional<std::string_view> report_failure(const EventSink& sink, const FriendQueueItem& item,
                                                   Error error) {
        const auto& kind = item.kind.value;
        const auto* retry = std::get_if<FriendChangeKind::CaptchaRetry>(&kind);
        const bool request = std::holds_alternative<FriendChangeKind::Request>(kind);
        const bool accept = std::holds_alternative<FriendChangeKind::ConfirmAccept>(kind);
        // A retry that was already confirmed is left out; otherwise the same question could be
        // asked over and over.
        if (error.code == kNeedsConfirmCode && (request || (retry && !retry->confirm))) {
            task_logger().info("friends: accepting {}'s request needs confirming (no mutual friends or small servers)",
                          item.user_id.get());
            sink.send({Event::FriendNeedsConfirm{item.user_id}});
            return std::nullopt;
        }
        // Any other failure of a retry ends here and stops the queue, so a retry never leads to a
        // second FriendCaptcha.
        if (retry) {
            toast(sink, i18n::marked("Couldn't add friend: {error}"),
                  error.captcha ? std::string(i18n::tr(kCaptchaRejectedText)) : std::move(error.text));
            return i18n::marked("Discord wanted a captcha");
        }
        if ((request || accept) && error.captcha) {
            // The accept flag goes along so that a retry can keep its confirm. Removals don't get
            // here; their captcha falls through to the toast below.
            sink.send({Event::FriendCaptcha{std::move(*error.captcha), item.user_id, accept}});
            return i18n::marked("Discord wanted a captcha");
        }
        // Of the failures left, only a refusal stops the queue: a 403 shows its toast and drops
        // the rest, while after a plain 500 the next item still goes out.
        const bool refused = error.status == 401 || error.status == 403 || error.code == kRefusedCode;
        toast(sink,
              accept ? i18n::marked("Couldn't accept the friend request: {error}")
                     : i18n::marked("Couldn't update friend: {error}"),
              std::move(error.text));
        if (refused) return i18n::marked("Discord refused the change");
        return std::nullopt;
    }

    // Ends every change still queued, each with its FriendChangeDone.
    void drop_waiting(const EventSink& sink, std::string_view why) {
        // Changes that came in during the request are still in queue_; without this they would be
        // sent after the stop.
        take_arrivals();
        const std::size_t dropped = waiting_.size();
        // Each item answers through its own sink, since items may come from different logins. The
        // summary below goes to the login whose change failed.
        for (const auto& item : waiting_) item.context.sink.send({Event::FriendChangeDone{item.user_id}});
        waiting_.clear();
        if (dropped == 0) return;
        task_logger().warn("friends: {}; dropped {} queued friend-list changes", why, dropped);
        sink.send({Event::Error{
            i18n::tr_args("{why}, so the other {dropped} friend request changes weren't sent. Try them again later.",
                          {{"why", i18n::tr_runtime(why)}, {"dropped", dropped}})}});
    }

    std::shared_ptr<FriendQueue> queue_;
    std::function<double()> random_;
    std::deque<FriendQueueItem> waiting_;
    // End times in ascending order, so trimming from the front is enough. An entry exactly 60 s
    // old still counts.
    std::deque<Instant> recent_;
    std::optional<Instant> last_end_;
    std::optional<Instant> not_before_;
    std::unordered_map<std::uint64_t, std::string> locations_;
};

}  // namespace

// Takes a mutable command because a match moves its location or captcha out. A command of another
// kind is left untouched, so the caller can still handle it.
std::optional<FriendQueueItem> friend_queue_item(Command& command, const TaskContext& context) {
    if (auto* change = std::get_if<Command::FriendChange>(&command.value)) {
        FriendChangeKind kind = change->add ? FriendChangeKind{FriendChangeKind::Request{}}
                                            : FriendChangeKind{FriendChangeKind::Remove{}};
        return FriendQueueItem{std::move(kind), change->user_id, std::move(change->location), context};
    }
    if (auto* accept = std::get_if<Command::AcceptStrangerRequest>(&command.value))
        return FriendQueueItem{{FriendChangeKind::ConfirmAccept{}}, accept->user_id, std::nullopt, context};
    if (auto* retry = std::get_if<Command::RetryFriendChange>(&command.value))
        return FriendQueueItem{{FriendChangeKind::CaptchaRetry{std::move(retry->captcha), retry->confirm}},
                               retry->user_id, std::nullopt, context};
    return std::nullopt;
}

// With u = 0.5 the factor is 1.2: four recent changes give 1.8 s, five give 9.6 s. As u stays
// below 1, the pause stays under 2.1 s or 11.2 s.
Duration friend_change_pause(std::size_t recent_changes, double u) {
    const double base = recent_changes >= kBusyCount ? 8.0 : 1.5;
    return discord::http::seconds(base * (1.0 + 0.4 * u));
}

namespace {

// The body, in this file's own namespace with the types its frame holds.
awaitable<void> friend_worker_here(std::shared_ptr<FriendQueue> queue, std::function<double()> random) {
    // A local of the coroutine, so the worker's state lives in the frame across suspensions until
    // the queue closes.
    FriendWorker worker(std::move(queue), std::move(random));
    co_await worker.run();
}

}  // namespace

awaitable<void> friend_worker(std::shared_ptr<FriendQueue> queue, std::function<double()> random) {
    return friend_worker_here(std::move(queue), std::move(random));
}

awaitable<void> add_friend_task(TaskContext context, Command::AddFriend command) {
    discord::http::Headers headers{discord::http::context_header("Add Friend")};
    auto captcha = discord::http::captcha_headers(command.captcha);
    headers.insert(headers.end(), captcha.begin(), captcha.end());
    json::object body;
    // Copied, not moved: the name is needed again for the result or the captcha event.
    body["username"] = command.username;
    body["discriminator"] = nullptr;
    auto sent = co_await context.http.call("POST", "/users/@me/relationships", json::value(std::move(body)),
                                           std::move(headers));
    if (sent) {
        context.sink.send({Event::AddFriendResult{std::move(command.username)}});
        co_return;
    }
    Error error = Error::from(sent.error());
    // A first captcha goes to the interface with the name, so that the request can be repeated
    // with a solution. If a solution was already sent, a further captcha is reported as a failed
    // result instead.
    if (error.captcha && !command.captcha) {
        context.sink.send({Event::AddFriendCaptcha{std::move(command.username), std::move(*error.captcha)}});
        co_return;
    }
    if (error.captcha) error.text = std::string(i18n::tr(kCaptchaRejectedText));
    context.sink.send({Event::AddFriendResult{std::unexpected(std::move(error))}});
}

awaitable<void> set_ignored_task(TaskContext context, Command::SetIgnored command) {
    discord::http::Headers headers{discord::http::context_header("User Profile")};
    auto answer = co_await context.http.call(command.ignore ? "PUT" : "DELETE",
                                             relationship_path(command.user_id) + "/ignore", std::nullopt,
                                             std::move(headers));
    std::optional<Error> error;
    if (!answer) error = Error::from(answer.error());
    // Sent on success as well, with an empty error. The ignore flag is the state asked for, not
    // proof that it was reached.
    context.sink.send({Event::IgnoreResult{command.user_id, command.ignore, std::move(error)}});
}

}  // namespace kestrava::backend
