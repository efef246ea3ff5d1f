/*
 * Runs the client's network side: one thread with one io_context, on which a loop takes commands
 * from a queue one at a time. start sets up the queues and the thread through start_with_loop, and
 * run_here receives each command and passes it to Loop::handle. Handlers return without waiting;
 * longer work is spawned as a task, pushed to a worker queue or sent to the gateway, and results
 * come back as events through the sink. Loop holds the state these share, above all the current
 * client, sink and gateway queue, which connect replaces together. Closing the command queue ends
 * the loop and then the thread.
 */
#include "backend/backend.hpp"

#include <atomic>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/core/demangle.hpp>
#include <openssl/crypto.h>

#include "backend/account_tasks.hpp"
#include "backend/activity_tasks.hpp"
#include "backend/ack_token.hpp"
#include "backend/client_identity.hpp"
#include "backend/commerce_tasks.hpp"
#include "backend/friend_tasks.hpp"
#include "backend/gateway_payloads.hpp"
#include "backend/gateway_task.hpp"
#include "backend/guild_tasks.hpp"
#include "backend/media_tasks.hpp"
#include "backend/memory.hpp"
#include "backend/message_tasks.hpp"
#include "backend/mfa_tasks.hpp"
#include "backend/people_tasks.hpp"
#include "backend/presence_task.hpp"
#include "backend/registry_tasks.hpp"
#include "backend/request_tasks.hpp"
#include "backend/rpc_server.hpp"
#include "backend/search_tasks.hpp"
#include "backend/send_queue.hpp"
#include "backend/server_tasks.hpp"
#include "backend/snapshot_reader.hpp"
#include "backend/voice_control.hpp"
#include "backend/spotify_presence.hpp"
#include "backend/spotify_tasks.hpp"
#include "backend/theme_fetch.hpp"
#include "backend/voice_callbacks.hpp"
#include "discord/http/transport.hpp"
#include "i18n/client_locale.hpp"
#include "util/log.hpp"
#include "util/login_tag.hpp"
#include "util/openssl_library.hpp"
#include "util/named_thread.hpp"
#include "util/overloaded.hpp"
#include "util/queue_wait.hpp"

namespace kestrava::backend {
namespace {

namespace gw = discord::gateway;
using boost::asio::awaitable;

spdlog::logger& logger() {
    static auto instance = util::log::logger("kestrava::backend");
    return *instance;
}

// The time end_transfers is given when the network thread shuts down.
constexpr std::chrono::seconds kTransferEndBound{2};

// What the loop keeps between commands.
class Loop {
public:
    // The first client has no token, so commands that come before Connect run without a login. A
    // user record passed in the options is shared with its owner; otherwise the loop makes its
    // own, so rpc_user_ is not null either way.
    Loop(boost::asio::any_io_executor executor, EventSink sink, BackendOptions options)
        : executor_(std::move(executor)),
          sink_(std::move(sink)),
          options_(std::move(options)),
          http_(discord::http::Http::create(std::nullopt)),
          rpc_user_(options_.rpc_user ? options_.rpc_user : std::make_shared<RpcUserRecord>()) {
        // The presence task, the Rich Presence server and the friend-list
        // worker start here too, with their own queues.
        spawn_task(executor_, send_queue_worker(send_queue_), "send queue");
        spawn_task(executor_, friend_worker(friend_queue_, random_unit), "friends");
        spawn_task(executor_, presence_task(presence_ticker_, presence_, activity_clock()), "presence");
        // Without a directory no Rich Presence server runs; SetRpcUser then still updates the
        // record.
        if (options_.rpc_directory)
            spawn_task(executor_, rpc::serve(sink_, rpc_user_, *options_.rpc_directory, rpc_stop_), "rich presence");
    }

    // The workers are given the queues as shared pointers, so destroying the loop's members alone
    // would not end them; each has to be told.
    ~Loop() {
        // Ends the workers and the gateway connection with the loop.
        send_queue_->close();
        friend_queue_->close();
        presence_ticker_->stop();
        rpc_stop_->emit(boost::asio::cancellation_type::terminal);
        if (gateway_) gateway_->close();
    }

    void handle(Command command) {
        // Taken while the command is whole, because many handlers move its contents out; the
        // catch-all at the end logs it.
        const auto command_tag = tag(command);
        // Commands that friend_queue_item turns into an item are finished here and don't reach the
        // handlers below.
        if (auto item = friend_queue_item(command, task())) {
            friend_queue_->push(std::move(*item));
            return;
        }
        // A handler must not block or wait: the next command is taken only after it returns. A
        // command type without a handler of its own falls to the generic one, which just logs it.
        std::visit(util::Overloaded{
                       [&](Command::SendMessage& send) { send_message(std::move(send.message)); },
                       [&](Command::Connect& connect) { this->connect(std::move(connect)); },
                       [&](Command::SetToken& set) { http_.set_token(std::move(set.token)); },
                       [&](Command::Logout& logout) { this->logout(std::move(logout.reply_key)); },
                       [&](Command::LogoutToken& other) {
                           // Another saved login: ended with a client of its own; ours is untouched.
                           spawn(logout_task(discord::http::Http::create(std::move(other.token)), sink_,
                                             std::move(other.reply_key)),
                                 "logout");
                       },
                       [&](Command::SetAccountLocale& locale) { discord::http::set_account_locale(locale.locale); },
                       [&](Command::LoadMessages& load) { spawn(load_messages_task(task(), load), "history"); },
                       [&](Command::EditMessage& edit) { spawn(edit_message_task(task(), std::move(edit)), "edit"); },
                       [&](Command::DeleteMessage& del) { spawn(delete_message_task(task(), del), "delete"); },
                       [&](Command::Typing& typing) { spawn(typing_task(task(), typing), "typing"); },
                       [&](Command::SetReaction& reaction) {
                           spawn(reaction_task(task(), std::move(reaction)), "reaction");
                       },
                       [&](Command::SetPinned& pin) { spawn(pin_task(task(), pin), "pin"); },
                       [&](Command::AckMessage& ack) { spawn(ack_task(task(), ack_token_, ack), "ack"); },
                       [&](Command::MarkUnread& unread) { spawn(mark_unread_task(task(), unread), "unread"); },
                       [&](Command::LoadPins& pins) { spawn(load_pins_task(task(), pins), "pins"); },
                       [&](Command::SendToUser& text) {
                           // Goes through the same queue as messages without uploads, so the two
                           // kinds are queued in the order their commands came.
                           send_queue_->push({SendJob::DirectText{std::move(text), task()}});
                       },
                       [&](Command::Request& request) {
                           spawn(keyed_request_task(task(), std::move(request)), "request");
                       },
                       [&](Command::UploadForm& form) { spawn(upload_form_task(task(), std::move(form)), "form"); },
                       [&](Command::SendAttachments& upload) {
                           spawn(send_attachments_task(task(), std::move(upload)), "attachments");
                       },
                       [&](Command::GatewaySend& send) { gateway_send(std::move(send.payload)); },
                       [&](Command::JoinVoice& join) { voice_.join(std::move(join.connection), sink_); },
                       [&](Command::LeaveVoice&) { voice_.leave(sink_); },
                       [&](Command::SetSelfMuteDeaf& set) {
                           // The last argument tells voice_ whether the gateway can take a payload
                           // at this moment, which needs both a queue and a connection that is up.
                           // When no payload comes back, nothing is sent.
                           if (auto payload = voice_.set_self_mute_deaf(set.self_mute, set.self_deaf,
                                                                        gateway_ && gateway_connected_->load()))
                               gateway_send(std::move(*payload));
                       },
                       [&](Command::SetCamera& set) {
                           if (auto payload = voice_.set_camera(set.device, sink_, gateway_ && gateway_connected_->load()))
                               gateway_send(std::move(*payload));
                       },
                       [&](Command::SetUserVolume& set) { voice_.set_user_volume(set.user_id.get(), set.factor); },
                       [&](Command::StartStreamSession& start) { voice_.start_stream(start, sink_); },
                       [&](Command::StartWatchSession& start) { voice_.start_watch(start, sink_); },
                       [&](Command::SetBitrate& set) { voice_.set_bitrate(set.bitrate); },
                       [&](Command::UpdateVoiceState& state) { gateway_send(voice_.update_voice_state(state, sink_)); },
                       [&](Command::SubscribeGuild& subscribe) {
                           gateway_send(guild_subscription_payload(subscribe.guild_id,
                                                                   std::move(subscribe.subscription)));
                       },
                       [&](Command::SubscribeChannels& subscribe) {
                           gateway_send(channels_subscription_payload(subscribe.guild_id));
                       },
                       [&](Command::RequestGuildMembers& request) {
                           gateway_send(member_request_payload(request.guild_id, request.user_ids));
                       },
                       [&](Command::SearchGuildMembers& search) {
                           gateway_send(member_search_payload(search.guild_id, search.query));
                       },
                       [&](Command::StreamCreate& create) {
                           gateway_send(stream_create_payload(create.in_guild, create.guild_id, create.channel_id));
                       },
                       [&](Command::StreamWatch& watch) { gateway_send(stream_watch_payload(watch.stream_key)); },
                       [&](Command::StreamDelete& del) { gateway_send(stream_delete_payload(del.stream_key)); },
                       [&](Command::StreamSetPaused& set) {
                           gateway_send(stream_set_paused_payload(set.stream_key, set.paused));
                       },
                       [&](Command::UpdatePresence& update) { update_presence(std::move(update.presence)); },
                       [&](Command::SetRpcUser& user) { rpc_user_->set(std::move(user.user)); },
                       [&](Command::RegistryAnnounce& announce) {
                           announcer_.announce(sink_, announce.user_id.get(), announce.on, announce.invisible);
                       },
                       [&](Command::RegistryLookup& lookup) {
                           // Copied out as plain numbers and moved along, as the command is reset
                           // once handle returns.
                           std::vector<std::uint64_t> ids;
                           for (const auto& id : lookup.user_ids) ids.push_back(id.get());
                           spawn(registry::lookup_task(sink_, std::move(ids)), "registry lookup");
                       },
                       [&](Command::Search& search) { spawn(search_task(task(), std::move(search)), "search"); },
                       [&](Command::LoadMentions&) { spawn(mentions_task(task()), "mentions"); },
                       [&](Command::ChangeRole& role) { spawn(change_role_task(task(), role), "role"); },
                       [&](Command::SaveChannel& save) {
                           spawn(save_channel_task(task(), std::move(save)), "save channel");
                       },
                       [&](Command::DeleteChannel& del) { spawn(delete_channel_task(task(), del), "delete channel"); },
                       [&](Command::CreateChannel& create) {
                           spawn(create_channel_task(task(), std::move(create)), "create channel");
                       },
                       [&](Command::LeaveGuild& leave) { spawn(leave_guild_task(task(), leave), "leave server"); },
                       [&](Command::LeaveGroup& leave) { spawn(leave_group_task(task(), leave), "leave group"); },
                       [&](Command::LoadGuildProfile& load) {
                           spawn(load_guild_profile_task(task(), load), "server profile");
                       },
                       [&](Command::SaveGuildSetting& save) {
                           spawn(save_guild_setting_task(task(), std::move(save)), "server setting");
                       },
                       [&](Command::ModerationAction& action) {
                           spawn(moderation_action_task(task(), std::move(action)), "moderation");
                       },
                       [&](Command::AddServer& add) { spawn(add_server_task(task(), std::move(add)), "add server"); },
                       [&](Command::CreateInvite& invite) { spawn(create_invite_task(task(), invite), "invite"); },
                       [&](Command::AddFriend& add) { spawn(add_friend_task(task(), std::move(add)), "add friend"); },
                       [&](Command::SetIgnored& ignore) { spawn(set_ignored_task(task(), ignore), "ignore"); },
                       [&](Command::LoadUserProfile& load) { spawn(load_user_profile_task(task(), load), "profile"); },
                       [&](Command::OpenDm& open) { spawn(open_dm_task(task(), open), "open dm"); },
                       [&](Command::AnswerMessageRequest& answer) {
                           spawn(answer_message_request_task(task(), answer), "message request");
                       },
                       [&](Command::LoadMessageRequests& load) {
                           spawn(load_message_requests_task(task(), std::move(load)), "message requests");
                       },
                       [&](Command::RequestWithStatus& request) {
                           spawn(request_with_status_task(task(), std::move(request)), "status request");
                       },
                       [&](Command::SaveStatus& save) { save_status(std::move(save)); },
                       [&](Command::LoadQuests&) { spawn(load_quests_task(task()), "quests"); },
                       [&](Command::AcceptQuest& accept) {
                           spawn(accept_quest_task(task(), std::move(accept)), "accept quest");
                       },
                       [&](Command::LoadShop&) { spawn(load_shop_task(task()), "shop"); },
                       [&](Command::LoadSubscriptions&) { spawn(load_subscriptions_task(task()), "subscriptions"); },
                       [&](Command::LoadSound& sound) { spawn(load_sound_task(http_, sink_, std::move(sound)), "sound"); },
                       [&](Command::LoadGameInfo& games) {
                           spawn(load_game_info_task(task(), std::move(games)), "game info");
                       },
                       [&](Command::LoadTrendingGifs& gifs) { spawn(load_gifs_task(task(), std::move(gifs)), "gifs"); },
                       [&](Command::ListenAlong& listen) { spawn(listen_along_task(task(), std::move(listen)), "listen along"); },
                       [&](Command::LoadSpotifyPlaylists&) { spawn(load_spotify_playlists_task(task()), "playlists"); },
                       [&](Command::SpotifyPlayer& player) {
                           spawn(spotify_player_task(task(), std::move(player)), "spotify player");
                       },
                       [&](Command::FetchTheme& theme) {
                           // Uses the client theme_client() gives and not http_, the one that
                           // carries the login.
                           spawn(fetch_theme_task(theme_client(), sink_, std::move(theme)), "theme");
                       },
                       [&](Command::SpotifyPresence& poll) {
                           // A refused claim ends the command here without a task.
                           if (claim_spotify_poll(*spotify_poll_, poll.reset))
                               spawn(spotify_presence_task(http_, spotify_poll_, presence_, poll), "spotify presence");
                       },
                       [&](Command::SetActivity& set) {
                           // Counted up here, in command order, and not in the task. With commands
                           // 1 and 2 under way, task 1 finishes its requests, finds the counter at
                           // 2 and drops its list, even if it ends last.
                           const auto generation = ++rpc_cache_->generation;
                           spawn(set_activity_task(http_, rpc_cache_, presence_, std::move(set), generation),
                                 "activities");
                       },
                       [&](Command::FinishMfa& mfa) { spawn(finish_mfa_task(task(), std::move(mfa)), "mfa"); },
                       [&](auto& other) { log_unhandled(command_tag, boost::core::demangle(typeid(other).name())); },
                   },
                   command.value);
    }

private:
    // Built anew at each call from the present client and sink, so a task started before a Connect
    // was given those of its time.
    TaskContext task() const { return {http_, sink_}; }

    // Starts the body on the loop's own executor, so tasks and handlers take turns on the network
    // thread.
    void spawn(awaitable<void> body, std::string_view name) { spawn_task(executor_, std::move(body), name); }

    void send_message(MessageSend message) {
        // Without uploads in strict order through the queue; with uploads at once.
        if (message.uploads.empty())
            send_queue_->push({SendJob::Message{std::move(message), task()}});
        else
            spawn(send_with_captcha(task(), std::move(message)), "send");
    }

    // The presence is detached first, so it stops pushing into a queue that is about to close, and
    // this happens even without a gateway. Stop has to be pushed before the close. After the reset
    // gateway_send drops payloads until the next Connect.
    void stop_gateway() {
        presence_->attach(nullptr);
        if (!gateway_) return;
        gateway_->push({gw::Command::Stop{}});
        gateway_->close();
        gateway_.reset();
    }

    // Switches the loop to another login; the order matters. The old gateway goes first, then the
    // client and the sink are replaced, so that the callbacks and tasks set up below capture the
    // new session. The gateway task comes last, when the queue, the flag and the first presence it
    // works with are in place.
    void connect(Command::Connect connect) {
        // Must come before the token is moved into the client below.
        logger().info("connect: login {}", util::login_tag(connect.token));
        stop_gateway();
        http_ = discord::http::Http::create(std::move(connect.token));
        sink_ = sink_.for_session(connect.session_id);
        // Captures a copy of the sink and not the loop, so the callback doesn't depend on the
        // loop's lifetime.
        http_.on_refused([sink = sink_] { sink.send({Event::LoginRefused{}}); });
        // A new flag and queue for each login: a gateway task of the previous login still holds
        // the old pair and can't mark the new connection as up or take its payloads.
        gateway_connected_ = std::make_shared<std::atomic<bool>>(false);
        gateway_ = std::make_shared<GatewayQueue>();
        // Every presence goes through the session's presence queue, which
        // paces it, hands IDENTIFY the latest one and sends it again on RESUMED.
        const auto to_session = [queue = gateway_](boost::json::value update) {
            // The queue takes the "d" member of the update, so the update has to be an object;
            // as_object throws on anything else.
            queue->push({gw::Command::Presence{std::move(update.as_object()["d"])}});
        };
        // Queued before the gateway task is spawned, so the first presence is already waiting when
        // it starts. Later changes follow through attach.
        to_session(presence_->reset(wall_clock_ms()));
        forget_spotify_account(*spotify_poll_);
        presence_->attach(to_session);
        presence_->set_expiry_callback([sink = sink_] { sink.send({Event::ReapplyStatus{}}); });
        if (connect.user_id) spawn_snapshot_reader(connect.user_id->get(), sink_, options_.trim_memory);
        spawn(gateway_task(task(), gateway_, gateway_connected_, options_.gateway, presence_), "gateway");
    }

    // http_ becomes a client without a token at once, while the old one moves into the task, which
    // owns it until Discord has answered or the time is up. Commands that follow therefore run
    // without a login. The sink stays as it was until the next Connect.
    void logout(std::optional<std::string> reply_key) {
        stop_gateway();
        auto old = std::exchange(http_, discord::http::Http::create(std::nullopt));
        spawn(logout_task(std::move(old), sink_, std::move(reply_key)), "logout");
    }

    // The presence shows a saved status at once, without waiting for the
    // account's settings to come back changed.
    void save_status(Command::SaveStatus save) {
        std::optional<boost::json::value> custom;
        // No emoji list is passed here, so a custom emoji keeps the name the interface gave and is
        // marked as not animated.
        if (save.custom) custom = custom_status_activity(*save.custom, {});
        // Without a custom status in the command, none is passed on. The last argument is empty
        // because this command carries no away timeout.
        presence_->set_from_settings(save.status, std::move(custom), std::nullopt);
        // Last, because it moves `save`, which the lines above still read.
        spawn(save_status_task(task(), std::move(save)), "status");
    }

    // Only the status is the interface's to choose; the presence state adds
    // the activities, idleness and afk and sends the result.
    void update_presence(boost::json::value presence) {
        // Anything but an object with a string "status" is ignored.
        if (const auto* status = presence.is_object() ? presence.as_object().if_contains("status") : nullptr)
            if (status->is_string()) presence_->set_status(std::string(status->as_string()));
    }

    // Payloads are dropped, not kept for later, while no connection is up, so the caller can't
    // count on delivery.
    void gateway_send(boost::json::value payload) {
        if (gateway_ && gateway_connected_->load()) gateway_->push({gw::Command::Send{std::move(payload)}});
    }

    // Members are initialised in the order declared: options_ must precede rpc_user_, which reads
    // it, and executor_ must precede presence_ticker_, voice_ and announcer_, which are built from
    // it.
    boost::asio::any_io_executor executor_;
    EventSink sink_;
    BackendOptions options_;
    discord::http::Http http_;
    // Shared pointers, here and below, because tasks are handed these objects and can still be
    // suspended when the loop is destroyed.
    std::shared_ptr<AckToken> ack_token_ = std::make_shared<AckToken>();
    std::shared_ptr<SendQueue> send_queue_ = std::make_shared<SendQueue>();
    std::shared_ptr<FriendQueue> friend_queue_ = std::make_shared<FriendQueue>();
    std::shared_ptr<PresenceState> presence_ = std::make_shared<PresenceState>();
    std::shared_ptr<PresenceTicker> presence_ticker_ = std::make_shared<PresenceTicker>(executor_);
    std::shared_ptr<SpotifyPoll> spotify_poll_ = std::make_shared<SpotifyPoll>();
    std::shared_ptr<RpcActivityCache> rpc_cache_ = std::make_shared<RpcActivityCache>();
    std::shared_ptr<RpcUserRecord> rpc_user_;
    std::shared_ptr<boost::asio::cancellation_signal> rpc_stop_ = std::make_shared<boost::asio::cancellation_signal>();
    std::shared_ptr<GatewayQueue> gateway_;
    std::shared_ptr<std::atomic<bool>> gateway_connected_ = std::make_shared<std::atomic<bool>>(false);
    VoiceControl voice_{executor_};
    registry::Announcer announcer_{executor_};
};

// The body, in this file's own namespace with the types its frame holds.
awaitable<void> run_here(std::shared_ptr<CommandQueue> commands, EventSink sink, BackendOptions options) {
    // Has to come before the Loop, whose constructor already makes an HTTP client, and before
    // `options` is moved away.
    init_client_identity(options.data_dir);
    // Copied out before the options are moved as well; hand_back_memory serves when the caller
    // gave none.
    const std::function<void()> trim = options.trim_memory ? options.trim_memory : hand_back_memory;
    Loop loop(co_await boost::asio::this_coro::executor, std::move(sink), std::move(options));
    // receive gives none once the queue is closed; the Loop is then destroyed as the coroutine
    // ends, and its destructor stops the workers.
    while (auto command = co_await util::receive(*commands)) {
        loop.handle(std::move(*command));
        // Frees what the handler left of the command before trim runs, so that this memory can be
        // handed back too.
        command.reset();
        trim();
    }
    logger().info("backend: command queue closed");
}

}  // namespace

// Not a coroutine itself: the arguments move straight into run_here's frame, which keeps them for
// as long as it runs.
awaitable<void> run(std::shared_ptr<CommandQueue> commands, EventSink sink, BackendOptions options) {
    return run_here(std::move(commands), std::move(sink), std::move(options));
}

// Starts the network thread around a given loop body and returns the caller's ends at once, even
// when the thread can't be started. The promise is shared because either the thread or the failure
// branch below has to fulfil it.
BackendEnds start_with_loop(std::shared_ptr<RepaintRequester> repaint, LoopBody loop) {
    auto commands = std::make_shared<CommandQueue>();
    auto [sink, events] = event_queue(std::move(repaint));
    auto finished = std::make_shared<std::promise<void>>();
    BackendEnds ends{CommandSender(commands), std::move(events), finished->get_future().share()};

    // Holds its own reference to the queue and the promise, as this function returns while the
    // thread runs. It is mutable because the sink is moved on into the loop.
    auto body = [commands, sink = std::move(sink), loop = std::move(loop), finished]() mutable {
        {
            // The scope ends the context, and with it the coroutine frames still pending, before
            // the thread's TLS state is freed and `finished` is set.
            boost::asio::io_context context;
            boost::asio::co_spawn(context, loop(commands, std::move(sink)),
                                  [&context](std::exception_ptr failure) {
                                      if (failure) logger().error("backend: the command loop ended with an exception");
                                      // Tasks still in flight end with the thread.
                                      context.stop();
                                  });
            context.run();
            commands->close();  // no wake-up reaches the runtime from here on
            // Requests still in flight are cancelled and handed back before
            // the context and its services go.
            discord::http::end_transfers(context, kTransferEndBound);
        }
        // Frees the thread's TLS-library state before `finished` lets the
        // program end; a run that never loaded OpenSSL has none.
        if (util::openssl::loaded()) OPENSSL_thread_stop();
        // Comes last, since a waiter may end the process as soon as the future is ready.
        finished->set_value();
    };
    auto thread = util::start_named_thread("kestrava-net", std::move(body));
    if (thread) {
        // Nobody joins the thread; waiting on the `finished` future takes the place of a join.
        thread->detach();
    } else {
        logger().error("backend: couldn't start the network thread: {}", thread.error().message());
        // No thread will do this, so it is done here: the queue is closed, and a waiter on the
        // future doesn't block forever.
        commands->close();
        finished->set_value();
    }
    return ends;
}

BackendEnds start(std::shared_ptr<RepaintRequester> repaint, BackendOptions options) {
    // The system's languages and time zone (or the login page's), before the first request.
    browser_locale::init_identity();
    // The lambda keeps its options and passes a copy to run, so the coroutine owns its own and
    // holds no reference into the closure.
    return start_with_loop(std::move(repaint), [options = std::move(options)](std::shared_ptr<CommandQueue> commands,
                                                                              EventSink sink) {
        return run(std::move(commands), std::move(sink), options);
    });
}

}  // namespace kestrava::backend
