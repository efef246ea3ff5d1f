#include "discord/model/profile.hpp"

#include <algorithm>

#include "discord/model/detail/codecs.hpp"
#include "discord/model/enum_codecs.hpp"
#include "discord/model/origins.hpp"

namespace discord::model::detail {

template <>
struct FieldTable<ProfileEffectRef> {
    static constexpr auto fields = std::tuple{
        field<&ProfileEffectRef::id>("id"),
        field<&ProfileEffectRef::sku_id>("sku_id"),
    };
};

template <>
struct FieldTable<ProfileMeta> {
    static constexpr auto fields = std::tuple{
        field<&ProfileMeta::bio>("bio"),
        field<&ProfileMeta::pronouns>("pronouns"),
        field<&ProfileMeta::banner>("banner"),
        field<&ProfileMeta::accent_color>("accent_color"),
        field<&ProfileMeta::theme_colors>("theme_colors"),
        field<&ProfileMeta::profile_effect>("profile_effect"),
    };
};

template <>
struct FieldTable<ProfileMember> {
    static constexpr auto fields = std::tuple{
        field<&ProfileMember::nick>("nick"),
        field<&ProfileMember::roles>("roles"),
        field<&ProfileMember::joined_at>("joined_at"),
        field<&ProfileMember::display_name_styles>("display_name_styles"),
    };
};

template <>
struct FieldTable<MutualGuild> {
    static constexpr auto fields = std::tuple{
        field<&MutualGuild::id>("id"),
        field<&MutualGuild::nick>("nick"),
    };
};

template <>
struct FieldTable<ProfileBadge> {
    static constexpr auto fields = std::tuple{
        field<&ProfileBadge::id>("id"),
        field<&ProfileBadge::description>("description"),
        field<&ProfileBadge::icon>("icon"),
        field<&ProfileBadge::link>("link"),
    };
};

template <>
struct FieldTable<ProfileGame> {
    static constexpr auto fields = std::tuple{
        field<&ProfileGame::game_id>("game_id"),
        field<&ProfileGame::comment>("comment"),
        field<&ProfileGame::tags>("tags"),
    };
};

template <>
struct FieldTable<ProfileWidgetData> {
    static constexpr auto fields = std::tuple{
        field<&ProfileWidgetData::type>("type"),
        field<&ProfileWidgetData::games>("games"),
    };
};

template <>
struct FieldTable<ProfileWidget> {
    static constexpr auto fields = std::tuple{field<&ProfileWidget::data>("data")};
};

template <>
struct FieldTable<UserProfile> {
    static constexpr auto fields = std::tuple{
        field<&UserProfile::user>("user"),
        field<&UserProfile::user_profile>("user_profile"),
        field<&UserProfile::guild_member_profile>("guild_member_profile"),
        field<&UserProfile::guild_member>("guild_member"),
        field<&UserProfile::badges>("badges"),
        field<&UserProfile::guild_badges>("guild_badges"),
        field<&UserProfile::premium_since>("premium_since"),
        field<&UserProfile::mutual_guilds>("mutual_guilds"),
        field<&UserProfile::mutual_friends>("mutual_friends"),
        field<&UserProfile::mutual_friends_count>("mutual_friends_count"),
        field<&UserProfile::connected_accounts>("connected_accounts"),
        field<&UserProfile::widgets>("widgets"),
    };
};

}  // namespace discord::model::detail

DISCORD_MODEL_DEFINE_READERS(model, ProfileEffectRef)
DISCORD_MODEL_DEFINE_READERS(model, ProfileMeta)
DISCORD_MODEL_DEFINE_READERS(model, ProfileMember)
DISCORD_MODEL_DEFINE_READERS(model, MutualGuild)
DISCORD_MODEL_DEFINE_READERS(model, ProfileBadge)
DISCORD_MODEL_DEFINE_READERS(model, ProfileGame)
DISCORD_MODEL_DEFINE_READERS(model, ProfileWidgetData)
DISCORD_MODEL_DEFINE_READERS(model, ProfileWidget)
DISCORD_MODEL_DEFINE_READERS(model, UserProfile)

namespace discord::model {

std::optional<std::string> UserProfile::banner_url() const {
    const std::optional<std::string>* hash = nullptr;
    if (user_profile && user_profile->banner) hash = &user_profile->banner;
    else if (user.banner) hash = &user.banner;
    if (hash == nullptr) return std::nullopt;
    const std::string& banner = **hash;
    std::string url(origins::cdn);
    url += "/banners/" + user.id.to_string() + "/" + banner + (banner.starts_with("a_") ? ".gif" : ".png") +
           "?size=600";
    return url;
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> UserProfile::theme_colors() const {
    const std::vector<std::uint32_t>* colors = nullptr;
    if (guild_member_profile && guild_member_profile->theme_colors) colors = &*guild_member_profile->theme_colors;
    else if (user_profile && user_profile->theme_colors) colors = &*user_profile->theme_colors;
    if (colors == nullptr || colors->empty()) return std::nullopt;
    return std::pair{(*colors)[0], colors->size() > 1 ? (*colors)[1] : (*colors)[0]};
}

std::vector<Id> UserProfile::game_ids() const {
    std::vector<Id> ids;
    for (std::string_view kind : {"favorite_games", "current_games", "played_games"}) {
        for (const auto& widget : widgets) {
            if (widget.data.type != kind) continue;
            for (const auto& game : widget.data.games) {
                if (game.game_id.value != 0 && std::find(ids.begin(), ids.end(), game.game_id) == ids.end())
                    ids.push_back(game.game_id);
            }
        }
    }
    return ids;
}

}  // namespace discord::model
