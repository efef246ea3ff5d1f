/*
 * Answers server requests with fixed results: a profile built as JSON and parsed into the model
 * type, a notice or error for changes the demo does not carry out, and one invite link whatever
 * the channel. Each answer sends one event through the sink, and no state is kept.
 */
#include "demo/server_answers.hpp"

#include <string>
#include <utility>

#include <boost/json/array.hpp>

#include "demo/sample_ready.hpp"
#include "demo/sample_users.hpp"
#include "discord/model/guild.hpp"

namespace kestrava::demo {
namespace {

namespace json = boost::json;

// The second server's profile has a name of its own, not its READY name.
constexpr std::string_view kSecondServerProfileName = "Solvane-Lab";
constexpr std::string_view kProfileDescription =
    "Where the people who build Kestrava and other native desktop clients for Discord meet the people who use them.";

json::array sample_traits() {
    const auto trait = [](std::string_view emoji, std::string_view label) {
        return json::object{{"emoji_name", emoji}, {"label", label}};
    };
    // The last emoji carries U+FE0F, which asks for the emoji form of a sign that also has a plain
    // text form.
    return {trait("\U0001F980", "Rust"), trait("\U0001F3A8", "Theming"), trait("\U0001F9E9", "Plugins"),
            trait("\u26A1", "Speed"), trait("\U0001F6E0\uFE0F", "Tools")};
}

}  // namespace

// Ids other than SECOND_SERVER_ID get the sample server's name and tag, but the id member repeats
// whatever was asked for.
json::object sample_guild_profile(discord::model::Id guild_id) {
    const bool second = guild_id.get() == SECOND_SERVER_ID;
    return {{"id", guild_id.to_string()},
            {"name", second ? kSecondServerProfileName : SAMPLE_SERVER_NAME},
            {"member_count", 1024},
            {"online_count", 117},
            {"description", kProfileDescription},
            {"brand_color_primary", "#3BA5E8"},
            {"tag", second ? SECOND_SERVER_TAG : SAMPLE_SERVER_TAG},
            {"traits", sample_traits()}};
}

void answer_guild_profile(discord::model::Id guild_id, const backend::EventSink& sink) {
    auto profile = discord::model::GuildProfile::visit_value_object_ref(sample_guild_profile(guild_id));
    // A profile that does not parse becomes a local error in the same event, so the asker gets an
    // answer either way.
    backend::Outcome<discord::model::GuildProfile> result =
        profile ? backend::Outcome<discord::model::GuildProfile>(std::move(*profile))
                : std::unexpected(backend::Error::local(profile.error().text()));
    sink.send({backend::Event::GuildProfileLoaded{guild_id, std::move(result)}});
}

void refuse_server_change(const backend::EventSink& sink) {
    sink.send({backend::Event::Notice{std::string(i18n::tr_runtime(kNothingChangedNotice))}});
}

// The request travels back inside the event, so the receiver can tell which join was refused.
void refuse_join(backend::AddServerRequest request, const backend::EventSink& sink) {
    sink.send({backend::Event::AddServerResult{
        std::move(request), std::nullopt, std::unexpected(backend::Error::local(std::string(i18n::tr_runtime(kNothingChangedNotice))))}});
}

void answer_create_invite(discord::model::Id channel_id, const backend::EventSink& sink) {
    sink.send({backend::Event::InviteCreated{channel_id, std::string(kSampleInviteLink)}});
}

}  // namespace kestrava::demo
