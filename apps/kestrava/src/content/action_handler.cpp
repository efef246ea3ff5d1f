/*
 * Dispatches a chat action by its variant alternative to the matching overload of a short-lived
 * Handler. The overloads work through two references: the host, which sends requests and commands
 * and moves the application about, and the host's MessageActions, where popups, edits, drafts and
 * confirmations are kept between calls. Several check the store or that state first and return
 * without effect when the message or channel is not there. Results of requests are not awaited
 * here; a request's key is what ties it to its later answer. The free functions at the end convert
 * poll votes and build the key for reactors.
 */
#include "content/action_handler.hpp"

#include <algorithm>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "content/interaction.hpp"
#include "i18n/i18n.hpp"
#include "util/utf8.hpp"

namespace kestrava::content {
namespace {

using backend::HttpMethod;
using discord::model::Message;

// Friend requests from DMs past this many in one run get a caution.
constexpr std::size_t kFriendRequestCaution = 3;

std::string channel_message_path(Id channel_id, Id message_id) {
    return "/channels/" + channel_id.to_string() + "/messages/" + message_id.to_string();
}

// A custom emoji is matched by id alone, so a differing name does not matter. One without an id is
// matched by name, and only against reactions that have no id either, so a custom emoji of the
// same name is not mistaken for it.
bool same_emoji(const ActionEmoji& reaction, const ActionEmoji& wanted) {
    if (wanted.id) return reaction.id == wanted.id;
    return !reaction.id && reaction.name == wanted.name;
}

// The first loaded message after the bar's marker that is not the user's own.
std::optional<Id> first_unread_after(const std::vector<Message>& messages, Id marker, std::optional<Id> me) {
    // Returns the first match in list order, so the messages must run from oldest to newest. The
    // marker itself is skipped. Without a known user nobody's messages are filtered out.
    for (const Message& message : messages) {
        if (message.id <= marker) continue;
        if (me && message.author.id == *me) continue;
        return message.id;
    }
    return std::nullopt;
}

// Needs an overload for each alternative of the action, or the std::visit call does not compile.
// The parameters are non-const references so that an overload can move strings and views out of
// the action.
class Handler {
public:
    explicit Handler(ActionHost& host) : host_(host), state_(host.actions()) {}

    void operator()(ChatAction::SendFriendRequest& a) {
        // A repeated request to the same user stops here, so the set's size counts distinct users.
        if (!state_.friend_requests.insert(a.user_id).second) return;
        // Equality makes the caution appear once, at the third distinct user, and not again at the
        // fourth. The request itself is still sent.
        if (state_.friend_requests.size() == kFriendRequestCaution) {
            toast(i18n::tr("Sending friend requests one at a time, so Discord doesn't flag your account."));
        }
        host_.send(backend::Command{backend::Command::FriendChange{a.user_id, std::string("DM Channel"), a.add}});
    }

    void operator()(ChatAction::BlockUser& a) {
        host_.start_request("block-user", HttpMethod::put, "/users/@me/relationships/" + a.user_id.to_string(),
                            boost::json::value(boost::json::object{{"type", 2}}));
    }

    void operator()(ChatAction::Greet& a) {
        // The test mode must return before the request is built, so that nothing reaches the
        // channel.
        if (state_.greeting_test) {
            toast(i18n::tr("Wave (test): nothing sent."));
            return;
        }
        // The key is per channel: a second click while the first greeting is under way is dropped,
        // while another channel can still be greeted.
        const std::string key = "greet:" + a.channel_id.to_string();
        if (host_.in_flight(key)) return;
        boost::json::object body{{"sticker_ids", boost::json::array{boost::json::string(kWaveStickerId)}}};
        host_.start_request(key, HttpMethod::post, "/channels/" + a.channel_id.to_string() + "/greet",
                            boost::json::value(std::move(body)));
    }

    void operator()(ChatAction::OpenMessageMenu& a) {
        state_.message_menu = MessageMenu{a.channel_id, a.message_id, a.position, host_.gui_pass()};
    }

    void operator()(ChatAction::RevealSpoiler& a) { state_.revealed_spoilers.emplace(a.id, a.key); }
    void operator()(ChatAction::ScrollToMessage& a) { host_.scroll_to_message(a.message_id); }

    void operator()(ChatAction::RetryChannel& a) {
        auto& lists = host_.store().messages;
        // Clears the old failure before the channel is opened again. Using find rather than
        // indexing avoids creating an empty list for a channel that has none.
        if (auto found = lists.find(a.channel_id); found != lists.end()) found->second.load_error.reset();
        host_.open_channel(a.channel_id);
    }

    void operator()(ChatAction::SaveEdit&) {
        // The edit is taken out of the state first, so every return below leaves the editor
        // closed. The reset is needed because a moved-from optional still holds a value.
        auto edit = std::move(state_.edit);
        state_.edit.reset();
        if (!edit) return;
        const Message* message = host_.store().message(edit->channel_id, edit->message_id);
        // Must come before the blank check: a message without text, such as one with just an
        // attachment, would otherwise be deleted when saved unchanged.
        if (message && message->content == edit->content) return;
        // Saving only white space means deleting the message, with Shift skipping the
        // confirmation. If the message is no longer in the store, nothing happens.
        if (util::trim_white_space(edit->content).empty()) {
            if (message) host_.delete_message(*message, host_.shift_held());
            return;
        }
        // Only the text is moved out; the two ids in the edit are still read for the command
        // below.
        auto content = host_.before_edit(edit->channel_id, std::move(edit->content));
        if (!content) {
            toast(i18n::tr("A Solvane plugin blocked this edit."));
            return;
        }
        host_.send(backend::Command{backend::Command::EditMessage{edit->channel_id, edit->message_id, std::move(*content)}});
    }

    void operator()(ChatAction::CancelEdit&) { state_.edit.reset(); }

    // The result is ignored, so an unknown channel does nothing here, unlike OpenThread, which
    // then asks the server.
    void operator()(ChatAction::GoToChannel& a) { go_to_known_channel(a.channel_id); }

    void operator()(ChatAction::ToggleReaction& a) {
        // Runs before the store is consulted, so the emoji is pushed on removal too, and even when
        // the message is not loaded. Custom emojis are left out.
        if (!a.emoji.id && a.emoji.name) host_.push_frequent_emoji(*a.emoji.name);
        const Message* message = host_.store().message(a.channel_id, a.message_id);
        if (!message) return;
        const bool mine = std::any_of(message->reactions.begin(), message->reactions.end(), [&](const auto& reaction) {
            return reaction.me && same_emoji(reaction.emoji, a.emoji);
        });
        if (!mine) host_.record_emoji_use(a.emoji);
        // Sends the wanted end state rather than a flip: true when the user has no such reaction
        // yet, false to take it back. The store is not changed here.
        host_.send(backend::Command{backend::Command::SetReaction{a.channel_id, a.message_id, a.emoji, !mine}});
    }

    void operator()(ChatAction::Reply& a) { host_.start_reply(a.channel_id, a.message_id); }

    void operator()(ChatAction::StartEdit& a) {
        const Message* message = host_.store().message(a.channel_id, a.message_id);
        if (!message) return;
        // Copies the text, so the draft does not follow later changes to the stored message. An
        // edit already open is replaced.
        state_.edit = EditState{message->content, a.channel_id, a.message_id, true};
    }

    void operator()(ChatAction::Forward& a) { state_.forward = ForwardDialog{a.channel_id, a.message_id, {}, {}, {}}; }

    void operator()(ChatAction::OpenReactionPicker& a) {
        state_.reaction_picker = ReactionPicker{a.channel_id, a.message_id, a.position, {}, host_.gui_pass()};
    }

    void operator()(ChatAction::ToggleUserPopout& a) {
        if (!a.user) return;
        // Compares only the user, so a click on the same user at another place closes the popout
        // instead of moving it.
        if (host_.user_popout_user() == a.user->id) {
            host_.close_user_popout();
        } else {
            host_.open_user_popout(*a.user, a.guild_id, a.position);
        }
    }

    void operator()(ChatAction::OpenMemberMenu& a) {
        if (a.member) host_.open_member_menu(a.guild_id, *a.member, a.position);
    }

    void operator()(ChatAction::OpenMedia& a) { state_.media_viewer = std::move(a.view); }
    void operator()(ChatAction::GuildProfilePopup& a) { host_.toggle_guild_profile(a.guild_id, a.position); }

    void operator()(ChatAction::ToggleStickerPopup& a) {
        const auto& open = state_.sticker_popup;
        // The anchor counts as well: the same sticker clicked at another place moves the popup
        // there rather than closing it.
        if (open && open->popup.sticker_id == a.popup.sticker_id && open->popup.anchor == a.popup.anchor) {
            state_.sticker_popup.reset();
            return;
        }
        const std::string key = "sticker:" + a.popup.sticker_id.to_string();
        // An error left under this key would make request_once send nothing, so it is dropped
        // first to allow a retry. A good result stays and is reused.
        host_.drop_error_result(key);
        host_.request_once(key, "/stickers/" + a.popup.sticker_id.to_string());
        // The popup is moved last, because the key and the path above read its sticker id.
        state_.sticker_popup = OpenStickerPopup{std::move(a.popup), host_.gui_pass()};
    }

    void operator()(ChatAction::ToggleAudio& a) {
        // The text's meaning depends on the kind: an error is shown as a toast, an address goes to
        // the backend to be loaded, and done needs neither. Only one branch can run, so the text
        // is moved at most once.
        AudioAnswer answer = host_.toggle_audio(a.url);
        if (answer.kind == AudioAnswer::Kind::error) host_.toast(std::move(answer.text), true);
        if (answer.kind == AudioAnswer::Kind::fetch) host_.send(backend::Command{backend::Command::LoadSound{std::move(answer.text)}});
    }

    void operator()(ChatAction::SeekAudio& a) { host_.seek_audio(a.url, a.fraction); }
    void operator()(ChatAction::ToggleAudioMute&) { host_.toggle_audio_mute(); }
    void operator()(ChatAction::ToggleVideo& a) { host_.toggle_video(a.url); }
    void operator()(ChatAction::SeekVideo& a) { host_.seek_video(a.url, a.fraction); }
    void operator()(ChatAction::ToggleVideoMute&) { host_.toggle_video_mute(); }
    void operator()(ChatAction::ToggleVideoFullWindow&) { host_.toggle_video_full_window(); }

    void operator()(ChatAction::PlayInWebPlayer& a) {
        // Inline playback is stopped before the web player is requested, so the two do not play
        // together.
        host_.stop_inline_players();
        state_.web_player =
            WebPlayerRequest{std::move(a.url), host_.now(), a.message_id, a.embed_index, a.channel_id, a.color};
    }

    void operator()(ChatAction::SuppressEmbeds& a) {
        const auto now = host_.now();
        const auto& armed = state_.suppress_confirmation;
        // Shift confirms at once. Otherwise the earlier click must be on the same message and less
        // than five seconds old: armed at 0 s, a click at 4.9 s confirms, one at 5 s only arms
        // again. A click on another message moves the confirmation to that one.
        const bool confirmed = host_.shift_held() || (armed && armed->message_id == a.message_id &&
                                                      now - armed->armed < kSuppressConfirmWindow);
        if (!confirmed) {
            state_.suppress_confirmation = SuppressConfirmation{a.message_id, now};
            toast(i18n::tr("Click ✕ again to remove all embeds from this message for everyone."));
            return;
        }
        // Used up, so a later click must be confirmed anew. The reference taken above now refers
        // to an empty optional and must not be read.
        state_.suppress_confirmation.reset();
        const Message* message = host_.store().message(a.channel_id, a.message_id);
        const std::uint64_t flags = message ? message->flags : 0;
        // The flag is added with OR because the request carries the whole value: flags of 32 are
        // sent as 36, and 4 stays 4.
        host_.start_request("suppress_embeds", HttpMethod::patch, channel_message_path(a.channel_id, a.message_id),
                            boost::json::value(boost::json::object{{"flags", flags | kSuppressEmbedsFlag}}));
    }

    void operator()(ChatAction::OpenReactions& a) { host_.open_reactions_window(a.channel_id, a.message_id, a.emoji); }

    void operator()(ChatAction::LoadReactors& a) {
        // Can be asked repeatedly, as a key with a result or a request in flight sends nothing
        // more.
        host_.request_once(reactors_key(a), channel_message_path(a.channel_id, a.message_id) + "/reactions/" +
                                                 a.emoji.reactors_path() + "?limit=3&type=0");
    }

    void operator()(ChatAction::InsertCommand& a) {
        // The command goes to the channel open now, not to one named by the action, and replaces
        // whatever draft that channel had.
        const auto channel = host_.current_channel();
        if (!channel) return;
        state_.drafts[*channel] = "/" + a.name;
        state_.composer_focus = true;
    }

    void operator()(ChatAction::OpenUrl& a) { host_.open_url(a.url); }
    void operator()(ChatAction::Interact& a) { press_component(host_, a); }

    void operator()(ChatAction::ToggleSelect& a) {
        // No id means close whichever menu is open. Otherwise the same menu toggles and a
        // different one takes its place, so at most one is open.
        if (!a.custom_id) {
            state_.open_select.reset();
            return;
        }
        OpenSelect wanted{a.message_id, *a.custom_id};
        if (state_.open_select == wanted) {
            state_.open_select.reset();
        } else {
            state_.open_select = std::move(wanted);
        }
    }

    // Touches the local store only; no deletion is sent to the server.
    void operator()(ChatAction::RemoveMessage& a) { host_.store().remove_message(a.channel_id, a.message_id); }

    void operator()(ChatAction::VotePoll& a) {
        if (Message* message = host_.store().message(a.channel_id, a.message_id); message && message->poll) {
            // The earlier votes are saved before set_my_votes overwrites them. The vote then shows
            // at once, without waiting for the answer. A poll that is not loaded skips this, but
            // the request below is still sent.
            state_.votes_before[a.message_id] = VotesBefore{a.channel_id, my_votes(*message->poll)};
            set_my_votes(*message->poll, a.answer_ids);
            host_.store().note_messages_change(a.channel_id);
        }
        boost::json::array ids;
        for (auto& text : answer_id_strings(a.answer_ids)) ids.emplace_back(text);
        // One key per message, so that failures of votes answered in one frame are each reported.
        host_.start_request("poll:vote:" + a.message_id.to_string(), HttpMethod::put,
                            "/channels/" + a.channel_id.to_string() + "/polls/" + a.message_id.to_string() + "/answers/@me",
                            boost::json::value(boost::json::object{{"answer_ids", std::move(ids)}}));
    }

    void operator()(ChatAction::RaidAction& a) {
        if (!a.clear) {
            host_.open_server_settings(a.guild_id);
            return;
        }
        // The toast below appears as soon as the request is started, not when it succeeds.
        host_.start_request("automod_clear_raid", HttpMethod::post,
                            "/guilds/" + a.guild_id.to_string() + "/auto-moderation/clear-mention-raid", std::nullopt);
        toast(i18n::tr("Removing the restrictions…"));
    }

    void operator()(ChatAction::JumpToMessage& a) { host_.jump_to_message(a.channel_id, a.message_id); }
    void operator()(ChatAction::OpenPins& a) { host_.open_pins_popup(a.channel_id); }

    void operator()(ChatAction::JumpToFirstUnread& a) {
        auto& bar = state_.new_messages_bar;
        // The bar may belong to another channel, or be gone, by the time the action is carried
        // out.
        if (!bar || bar->channel_id != a.channel_id) return;
        bar->state = 0;
        const Id marker = bar->marker_message_id;
        std::optional<Id> target;
        const auto& store = host_.store();
        if (auto found = store.messages.find(a.channel_id); found != store.messages.end()) {
            const auto me = store.me ? std::optional(store.me->id) : std::nullopt;
            target = first_unread_after(found->second.messages, marker, me);
        }
        // With marker 100 and messages 100, 101 (the user's own) and 102, the jump goes to 102. If
        // the list is not loaded or holds nothing newer from others, it goes to the marker.
        host_.jump_to_message(a.channel_id, target.value_or(marker));
    }

    void operator()(ChatAction::MarkRead& a) {
        // Removes the bar entirely, where UnreadBarSeen only sets its state to zero. The channel
        // is marked read even when the bar is for another channel.
        if (state_.new_messages_bar && state_.new_messages_bar->channel_id == a.channel_id) {
            state_.new_messages_bar.reset();
        }
        host_.mark_channel_read(a.channel_id);
    }

    void operator()(ChatAction::UnreadBarSeen& a) {
        if (state_.new_messages_bar && state_.new_messages_bar->channel_id == a.channel_id) {
            state_.new_messages_bar->state = 0;
        }
    }

    void operator()(ChatAction::OpenThread& a) {
        // A thread the store knows opens at once; for any other, its channel is requested and
        // nothing is selected yet.
        if (go_to_known_channel(a.channel_id)) return;
        host_.start_request("open-thread", HttpMethod::get, "/channels/" + a.channel_id.to_string(), std::nullopt);
    }

    void operator()(ChatAction::NeedMember& a) {
        auto& set = state_.member_set;
        // The set covers one server at a time: a member of another server discards the ids
        // gathered so far.
        if (!set || set->guild_id != a.guild_id) set = MemberSet{a.guild_id, {}};
        set->user_ids.insert(a.user_id);
    }

    void operator()(ChatAction::HoverAuthor& a) { state_.hovered_authors.emplace_back(a.user_id, a.guild_id); }

    void operator()(ChatAction::LoadOlder& a) { host_.load_older_messages(a.channel_id); }

    void operator()(ChatAction::TogglePick& a) {
        auto& pick = state_.pick;
        // Picks belong to a single channel, so picking in another one starts from an empty
        // selection.
        if (pick.channel_id != a.channel_id) {
            pick.channel_id = a.channel_id;
            pick.picked.clear();
        }
        // Erase reports how many ids it removed; zero means the message was not picked, so it is
        // added.
        if (!pick.picked.erase(a.message_id)) pick.picked.insert(a.message_id);
    }

private:
    // For plain notices; the error toast of the audio player calls the host directly.
    void toast(std::string_view text) { host_.toast(std::string(text), false); }

    // Selects a channel the store knows, in its own server; false otherwise.
    bool go_to_known_channel(Id channel_id) {
        const auto& channels = host_.store().channels;
        const auto channel = channels.find(channel_id);
        if (channel == channels.end()) return false;
        host_.select_channel(channel->second.guild_id, channel_id);
        return true;
    }

    // Both are references, so the handler must not outlive the host. It exists only for the one
    // visit below.
    ActionHost& host_;
    MessageActions& state_;
};

}  // namespace

// The action is taken by value, so overloads can empty it without touching the caller's copy.
void handle_message_action(ActionHost& host, ChatAction action) { std::visit(Handler(host), action.value); }

std::vector<std::uint32_t> my_votes(const discord::model::Poll& poll) {
    std::vector<std::uint32_t> ids;
    if (!poll.results) return ids;
    for (const auto& count : poll.results->answer_counts) {
        if (count.me_voted) ids.push_back(count.id);
    }
    return ids;
}

void set_my_votes(discord::model::Poll& poll, const std::vector<std::uint32_t>& wanted) {
    // A snapshot taken before any change, since apply_vote alters the very counts my_votes reads.
    // With old votes 1 and 2 and wanted 2 and 3, answer 1 is withdrawn, 3 is cast and 2 is left
    // alone, so it is not counted twice.
    const auto old = my_votes(poll);
    const auto in = [](const std::vector<std::uint32_t>& ids, std::uint32_t id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    for (auto id : old)
        if (!in(wanted, id)) poll.apply_vote(id, false, true);
    for (auto id : wanted)
        if (!in(old, id)) poll.apply_vote(id, true, true);
}

std::vector<std::string> answer_id_strings(const std::vector<std::uint32_t>& ids) {
    std::vector<std::string> out;
    out.reserve(ids.size());
    for (auto id : ids) out.push_back(std::to_string(id));
    return out;
}

std::string reactors_key(const ChatAction::LoadReactors& load) {
    // Custom emoji 77 named "wave" on message 10 with number 2 gives "rx:10:77:wave:2". The number
    // is part of the key, so a changed number asks again while an unchanged one reuses the stored
    // result. The name tells apart emojis without an id, which all have 0 there.
    return "rx:" + load.message_id.to_string() + ":" + std::to_string(load.emoji.id ? load.emoji.id->value : 0) + ":" +
           load.emoji.name.value_or("") + ":" + std::to_string(load.number);
}

}  // namespace kestrava::content
