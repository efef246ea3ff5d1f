#pragma once
// The demo's answers about servers: a fixed sample server profile, a fixed
// invite link, and every change to a server, channel, role or membership
// refused with one notice. None of them reads or changes the demo state.

#include <string_view>

#include <boost/json/object.hpp>

#include "backend/command.hpp"
#include "backend/event_sink.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::demo {

inline constexpr std::string_view kNothingChangedNotice = i18n::marked("Demo mode: nothing is changed on Discord.");
inline constexpr std::string_view kSampleInviteLink = "https://discord.gg/kestrava-demo";

// The profile JSON of `guild_id`: the second sample server's name and tag for
// server 20, the first server's for every other id, always with that id.
boost::json::object sample_guild_profile(discord::model::Id guild_id);

// Tag 27: GuildProfileLoaded with the sample profile, read by the model's reader.
void answer_guild_profile(discord::model::Id guild_id, const backend::EventSink& sink);
// Tags 28 to 31, 35 and 36: the plain notice, nothing else.
void refuse_server_change(const backend::EventSink& sink);
// Tag 32: the join result failing with the notice, the request echoed, no captcha.
void refuse_join(backend::AddServerRequest request, const backend::EventSink& sink);
// Tag 33: the sample invite link for `channel_id`; the invite options are not read.
void answer_create_invite(discord::model::Id channel_id, const backend::EventSink& sink);

}  // namespace kestrava::demo
