/*
 * Keeps the local copy of the frecency settings in step with the server when a GIF becomes a
 * favourite or stops being one. toggle_favorite_gif changes the copy at once, remembers the change
 * as pending and starts the request; apply_favourite_answers later takes the answers. Settings
 * from either answer go through store, and a change that fails leads to a fresh fetch, which
 * replaces the local guess.
 */
#include "picker/favourites.hpp"

#include <boost/json/object.hpp>

#include "i18n/i18n.hpp"
#include "util/log.hpp"

namespace kestrava::ui::expression {
namespace {

namespace proto = discord::settings_proto;
using emoji_frecency::FrecencyHost;
using emoji_frecency::FrecencyState;

spdlog::logger& log() {
    static const auto logger = util::log::logger("kestrava::ui::expression");
    return *logger;
}

// Gives nothing when the answer isn't an object, has no "settings" string or can't be decoded.
std::optional<proto::Frecency> settings_of(const boost::json::value& value, std::uint64_t now_ms) {
    const auto* object = value.if_object();
    const auto* settings = object ? object->if_contains("settings") : nullptr;
    if (!settings || !settings->is_string()) return std::nullopt;
    return proto::decode_frecency(std::string_view(settings->get_string()), now_ms);
}

// The emoji uses still pending are added to the new settings before these replace the old ones;
// otherwise they would vanish from the local copy.
void store(FrecencyState& state, proto::Frecency settings) {
    emoji_frecency::reapply_pending(state.pending_uses, settings);
    state.frecency = std::move(settings);
}

// A failed or unreadable fetch is only logged, and the settings held so far stay in use.
void apply_fetch(FrecencyState& state, FrecencyHost& host) {
    auto answer = emoji_frecency::take_answer(state, host, kFrecencyKey);
    if (!answer) return;
    if (!answer->has_value()) return log().warn("frecency settings: {}", answer->error());
    auto settings = settings_of(**answer, host.wall_ms());
    if (!settings) return log().warn("frecency settings: couldn't decode");
    store(state, std::move(*settings));
}

void apply_change(FrecencyState& state, FrecencyHost& host, FavouriteGifs& favourites) {
    auto answer = emoji_frecency::take_answer(state, host, kFavouriteKey);
    if (!answer) return;
    // Taken out before the outcome is known, so no path leaves an old change pending. A retry
    // stores its own.
    auto pending = std::exchange(favourites.pending, std::nullopt);
    if (!answer->has_value()) {
        if (favourites.error_toast)
            favourites.error_toast(i18n::tr_args("Couldn't update your favourite GIFs: {error}", {{"error", answer->error()}}));
        // The change is already in the local copy, so refusal calls for a fetch to bring back the
        // server's state.
        return emoji_frecency::refresh_frecency(state, host, true);
    }
    const boost::json::value& value = **answer;
    auto settings = settings_of(value, host.wall_ms());
    if (!settings) return emoji_frecency::refresh_frecency(state, host, true);
    const auto* object = value.if_object();
    const auto* flag = object ? object->if_contains("out_of_date") : nullptr;
    const bool out_of_date = flag && flag->is_bool() && flag->get_bool();
    if (out_of_date && pending && !pending->retried) {
        // Must come before the retry, which builds its patch and version from state.frecency.
        store(state, std::move(*settings));
        return toggle_favorite_gif(state, host, favourites, std::move(pending->gif), pending->add, true);
    }
    // The retry was out of date too, or nothing was pending, so fetch instead of looping.
    if (out_of_date) return emoji_frecency::refresh_frecency(state, host, true);
    store(state, std::move(*settings));
}

}  // namespace

void toggle_favorite_gif(FrecencyState& state, FrecencyHost& host, FavouriteGifs& favourites, proto::FavoriteGif gif,
                         bool add, bool retried) {
    if (!state.frecency) return;
    // Patch and version are taken from the settings as they were before the local change. If
    // encoding fails, nothing has been changed and nothing needs undoing.
    const auto patch = proto::encode_favorite_gif_patch(*state.frecency, gif, add);
    if (!patch) {
        if (favourites.error_toast)
            favourites.error_toast(i18n::tr_args("Couldn't update your favourite GIFs: {error}",
                                                 {{"error", i18n::tr("couldn't read your settings from Discord")}}));
        return;
    }
    const std::uint64_t version = state.frecency->data_version;
    state.frecency->set_favorite_gif(gif, add);
    favourites.pending = PendingFavouriteGif{std::move(gif), add, retried};
    host.start_request(kFavouriteKey, emoji_frecency::kFrecencyPath,
                     boost::json::object{{"settings", *patch}, {"required_data_version", version}});
}

void apply_favourite_answers(FrecencyState& state, FrecencyHost& host, FavouriteGifs& favourites) {
    // If both answers arrive in one frame, the settings from the change are stored last and win.
    apply_fetch(state, host);
    apply_change(state, host, favourites);
}

}  // namespace kestrava::ui::expression
