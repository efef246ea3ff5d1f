#pragma once
// What the pieces of a message body read while they draw, beside the store:
// the players' state, the keyed requests' answers, the settings that change
// what is shown, and the list the user's actions go to.

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <boost/json/fwd.hpp>

#include "content/chat_action.hpp"
#include "content/embed_card.hpp"
#include "content/message_actions.hpp"
#include "store/store.hpp"
#include "ui/palette.hpp"
#include "util/wall_clock.hpp"

namespace kestrava::chat {

// The audio attachment player's state for one address.
struct AudioStatus {
    double position = 0;  // seconds
    std::optional<double> duration;
    bool playing = false;
    bool loading = false;
};

// Supplied by the application; every member has a harmless default.
struct BodyServices {
    std::function<AudioStatus(std::string_view url)> audio_status;
    bool audio_muted = false;
    // The stored answer of a keyed request, when it succeeded.
    std::function<const boost::json::value*(std::string_view key)> answer;
    // The error text of a keyed request that failed.
    std::function<const std::string*(std::string_view key)> failure;
    // Whether a keyed request is still waiting for its answer.
    std::function<bool(std::string_view key)> in_flight;
    // A GET under `key`, sent once while the key has no answer.
    std::function<void(std::string key, std::string path)> request_once;
    // The servers in common with a person, from their cached profile; none until it has
    // loaded. Asking also asks for the profile, once.
    std::function<std::optional<std::vector<discord::model::Id>>(discord::model::Id user)> mutual_guilds;
    content::SpoilerMode spoiler_mode = content::SpoilerMode::on_click;
    bool show_image_descriptions = true;
    bool render_reactions = true;
    bool render_embeds = true;  // the account's "render_embeds" setting
    // The account's "inline_attachment_media": off shows uploaded pictures and videos as file cards.
    bool inline_attachment_media = true;
    bool inline_embed_media = true;  // the account's "inline_embed_media": off shows no embed's picture or video
    // The wall clock of the frame, for the time left of polls.
    std::function<std::chrono::system_clock::time_point()> now = [] { return util::wall_clock::now(); };
};

struct BodyContext {
    const Store& store;
    const ui::Palette& palette;
    const content::MessageActions& state;
    std::vector<content::ChatAction>& actions;
    const BodyServices& services;
    float width = 0;  // the content column
};

}  // namespace kestrava::chat
