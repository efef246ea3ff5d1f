/*
 * Holds the rules of turning Community on and off, apart from any drawing. The wizard's values
 * start from the server JSON in setup_from_server, are checked step by step in setup_can_continue,
 * and become one patch in finish_body. The @everyone change is worked out separately from the role
 * in the store, since it goes out as its own request. Functions here return values or bodies and
 * send nothing themselves.
 */
#include "server_settings/community_setup.hpp"

#include <algorithm>
#include <string>

#include "discord/model/channel.hpp"
#include "discord/model/guild.hpp"
#include "i18n/i18n.hpp"
#include "server_settings/json_fields.hpp"
#include "store/store.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;

CommunitySetup setup_from_server(const json::value& server) {
    CommunitySetup setup;
    // Level 0 means no verification; any higher level already includes the verified email, so the
    // box starts ticked. The media box needs exactly 2, the scan of all members.
    setup.verified_email = fields::get_i64(server, "verification_level") != 0;
    setup.scan_media = fields::get_i64(server, "explicit_content_filter") == 2;
    // A server without the channel leaves the choice empty, and the second step then can't be
    // passed until one is picked.
    if (const auto id = fields::get_id(server, "rules_channel_id")) setup.rules_channel = id->get();
    if (const auto id = fields::get_id(server, "public_updates_channel_id")) setup.updates_channel = id->get();
    return setup;
}

// Looks at the open step alone. At the last step the channels are not checked again here;
// setup_wizard does that before it finishes.
bool setup_can_continue(const CommunitySetup& setup) {
    switch (setup.step) {
        case 0: return setup.verified_email && setup.scan_media;
        case 1: return setup.rules_channel.has_value() && setup.updates_channel.has_value();
        default: return setup.agreed;
    }
}

json::object finish_body(const CommunitySetup& setup, const json::value& server) {
    json::array features;
    // The patch replaces the whole feature list, so the present ones are sent along; otherwise
    // they would be turned off. COMMUNITY is added without looking for it, as the wizard is drawn
    // only for a server that lacks it.
    for (auto& feature : fields::get_texts(server, "features")) features.emplace_back(feature);
    features.emplace_back("COMMUNITY");
    // A stricter level is kept and only 0 is raised: 3 stays 3, 0 becomes 1.
    const std::int64_t verification = fields::get_i64(server, "verification_level");
    json::object body{{"features", std::move(features)},
                      {"rules_channel_id", std::to_string(setup.rules_channel.value_or(kCreateChannel))},
                      {"public_updates_channel_id", std::to_string(setup.updates_channel.value_or(kCreateChannel))},
                      {"verification_level", verification != 0 ? verification : 1},
                      {"explicit_content_filter", 2}};
    // When unticked the field is left out, so the server keeps its present notification setting.
    if (setup.only_mentions) body["default_message_notifications"] = 1;
    return body;
}

std::optional<std::uint64_t> everyone_without_moderation(std::uint64_t permissions) {
    // None here spares a needless request. 0x402 holds one moderation bit, 0x2, and gives 0x400;
    // 0x400 alone gives none.
    if ((permissions & kModerationPermissions) == 0) return std::nullopt;
    return permissions & ~kModerationPermissions;
}

std::optional<std::uint64_t> everyone_permissions(const Store& store, Id guild) {
    const auto found = store.guilds.find(guild);
    if (found == store.guilds.end()) return std::nullopt;
    const auto& roles = found->second.roles;
    // Discord gives the @everyone role the same id as its server, so the guild id finds it.
    const auto everyone = std::ranges::find(roles, guild, &discord::model::Role::id);
    if (everyone == roles.end()) return std::nullopt;
    return discord::model::permission_bits_of(everyone->permissions);
}

json::array features_without_community(const json::value& server) {
    json::array features;
    // DISCOVERABLE goes too because Server Discovery needs Community. ["NEWS", "COMMUNITY"]
    // becomes ["NEWS"].
    for (auto& feature : fields::get_texts(server, "features"))
        if (feature != "COMMUNITY" && feature != "DISCOVERABLE") features.emplace_back(feature);
    return features;
}

bool community_enabled(const json::value& server) {
    const auto features = fields::get_texts(server, "features");
    return std::ranges::find(features, "COMMUNITY") != features.end();
}

// The drop-down lists the languages in this order. The size is fixed: a missing entry would still
// compile and leave an empty row at the end.
const std::array<ServerLanguage, 32> kServerLanguages{{
    {"id", i18n::marked("Indonesian")},          {"da", i18n::marked("Danish")},         {"de", i18n::marked("German")},
    {"en-GB", i18n::marked("English, UK")},      {"en-US", i18n::marked("English, US")}, {"es-ES", i18n::marked("Spanish")},
    {"es-419", i18n::marked("Spanish, LATAM")},  {"fr", i18n::marked("French")},         {"hr", i18n::marked("Croatian")},
    {"it", i18n::marked("Italian")},             {"lt", i18n::marked("Lithuanian")},     {"hu", i18n::marked("Hungarian")},
    {"nl", i18n::marked("Dutch")},               {"no", i18n::marked("Norwegian")},      {"pl", i18n::marked("Polish")},
    {"pt-BR", i18n::marked("Portuguese, Brazilian")}, {"ro", i18n::marked("Romanian, Romania")}, {"fi", i18n::marked("Finnish")},
    {"sv-SE", i18n::marked("Swedish")},          {"vi", i18n::marked("Vietnamese")},     {"tr", i18n::marked("Turkish")},
    {"cs", i18n::marked("Czech")},               {"el", i18n::marked("Greek")},          {"bg", i18n::marked("Bulgarian")},
    {"ru", i18n::marked("Russian")},             {"uk", i18n::marked("Ukrainian")},      {"hi", i18n::marked("Hindi")},
    {"th", i18n::marked("Thai")},                {"zh-CN", i18n::marked("Chinese, China")}, {"ja", i18n::marked("Japanese")},
    {"zh-TW", i18n::marked("Chinese, Taiwan")},  {"ko", i18n::marked("Korean")},
}};

std::string_view server_language_name(std::string_view code) {
    const auto found = std::ranges::find(kServerLanguages, code, &ServerLanguage::code);
    // An unknown code is returned as the caller's own view, so the result lives no longer than
    // `code` does.
    return found == kServerLanguages.end() ? code : found->name;
}

}  // namespace kestrava::server_settings
