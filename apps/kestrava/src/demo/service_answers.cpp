#include "demo/service_answers.hpp"

#include <type_traits>
#include <utility>
#include <variant>

#include "demo/keyed_answers.hpp"
#include "demo/misc_answers.hpp"
#include "demo/profiles.hpp"
#include "demo/sample_settings.hpp"
#include "demo/search_answers.hpp"
#include "demo/server_answers.hpp"
#include "demo/social_answers.hpp"
#include "demo/spotify_sim.hpp"
#include "demo/state.hpp"

namespace kestrava::demo {
namespace {

using C = backend::Command;

// Changes to servers, channels, roles and memberships: one plain notice.
template <class T>
constexpr bool kServerChange = std::is_same_v<T, C::ChangeRole> || std::is_same_v<T, C::SaveChannel> ||
                               std::is_same_v<T, C::DeleteChannel> || std::is_same_v<T, C::CreateChannel> ||
                               std::is_same_v<T, C::SaveGuildSetting> || std::is_same_v<T, C::LeaveGuild>;

// Keyed commands that only the service can carry out: refused under their key.
template <class T>
constexpr bool kRefusedKeyed = std::is_same_v<T, C::RequestWithStatus> || std::is_same_v<T, C::ModerationAction> ||
                               std::is_same_v<T, C::UploadForm> || std::is_same_v<T, C::SendAttachments> ||
                               std::is_same_v<T, C::FinishMfa>;

std::uint64_t now_seconds() { return now_ms() / 1000; }

struct Answerer {
    DemoRun& run;

    const backend::EventSink& sink() const { return run.sink; }

    template <class T>
    bool operator()(T& command) const {
        if constexpr (kServerChange<T>) {
            refuse_server_change(sink());
            return true;
        } else if constexpr (kRefusedKeyed<T>) {
            refuse_keyed_command(std::move(command.key), sink());
            return true;
        } else if constexpr (requires { answer(command); }) {
            answer(command);
            return true;
        } else {
            return false;  // the loop's command
        }
    }

    // Server profile and invites.
    void answer(C::LoadGuildProfile& c) const { answer_guild_profile(c.guild_id, sink()); }
    void answer(C::LoadGameInfo& c) const {
        if (auto games = sample_games(c.ids); !games.empty()) sink().send({backend::Event::GameInfoLoaded{std::move(games)}});
    }
    void answer(C::AddServer& c) const { refuse_join(std::move(c.request), sink()); }
    void answer(C::CreateInvite& c) const { answer_create_invite(c.channel_id, sink()); }

    // Search, mentions and the service's own content.
    void answer(C::Search& c) const { answer_search(*run.state, c, sink()); }
    void answer(C::LoadMentions&) const { answer_mentions(*run.state, sink()); }
    void answer(C::LoadTrendingGifs& c) const { refuse_gifs(std::move(c.query), sink()); }
    void answer(C::LoadQuests&) const { refuse_quests(sink()); }
    void answer(C::AcceptQuest&) const { refuse_quests(sink()); }
    void answer(C::LoadShop&) const { refuse_shop(sink()); }

    // DMs, groups, requests and ignoring.
    void answer(C::SendToUser& c) const { answer_send_to_user(c.user_id, sink()); }
    void answer(C::LeaveGroup& c) const { answer_leave_group(c.channel_id, sink()); }
    void answer(C::AnswerMessageRequest& c) const { answer_message_request(c.channel_id, c.accept, sink()); }
    void answer(C::AddFriend& c) const { answer_add_friend(std::move(c.username), sink()); }
    void answer(C::SetIgnored& c) const { answer_set_ignored(c.user_id, c.ignore, sink()); }

    // Keyed requests.
    void answer(C::Request& c) const { answer_keyed_request(std::move(c), sink(), *run.state); }

    // Spotify.
    void answer(C::ListenAlong&) const { refuse_listen_along(sink()); }
    void answer(C::LoadSpotifyPlaylists&) const { answer_playlist_links(sink()); }
    void answer(C::SpotifyPlayer& c) const { sample_player().answer(c.action, sink()); }

    // Subscriptions, voice and the registry.
    void answer(C::LoadSubscriptions&) const { answer_subscriptions(sink()); }
    void answer(C::UpdateVoiceState&) const { refuse_voice(sink()); }
    void answer(C::RegistryAnnounce& c) const {
        run.registry_announced = c.on;
        sink().send({registry_announce_result(c.user_id.value, c.on, now_seconds())});
    }
    void answer(C::RegistryLookup& c) const {
        sink().send({registry_lookup_result(c.user_ids, run.registry_announced, now_seconds())});
    }
};

}  // namespace

bool answer_service_command(DemoRun& run, backend::Command& command) {
    return std::visit(Answerer{run}, command.value);
}

}  // namespace kestrava::demo
