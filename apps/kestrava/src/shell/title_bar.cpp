/*
 * Turns the place the user looks at into a title and an icon key, and sorts such keys back into
 * kinds. The prefixes written when a key is built must match those tested when it is sorted.
 */
#include "shell/title_bar.hpp"

#include "discord/model/origins.hpp"
#include "i18n/i18n.hpp"
#include "util/utf8.hpp"

namespace kestrava::shell {
namespace {

struct HomePage {
    const char* title;
    char32_t glyph;
};

constexpr HomePage kFriends{i18n::marked("Friends"), U'\U000F100C'};
constexpr HomePage kStorePages[] = {{i18n::marked("Zovar"), U'\uE945'}, {i18n::marked("Shop"), U'\uE7BF'}, {i18n::marked("Quests"), U'\U000F1007'}};
constexpr HomePage kMessageRequests{i18n::marked("Message Requests"), U'\U000F1006'};

// Message requests win over a store tab. A tab number past the table, 3 or more, falls back to
// Friends rather than reading out of bounds.
HomePage home_page(const TitlePlace& place) {
    if (place.message_requests_shown) return kMessageRequests;
    if (place.store_tab && *place.store_tab < std::size(kStorePages)) return kStorePages[*place.store_tab];
    return kFriends;
}

std::string glyph_key(char32_t glyph) {
    std::string key = "glyph:";
    util::utf8_append(key, glyph);
    return key;
}

std::string icon_url(Id guild_id, std::string_view hash) {
    std::string url(discord::model::origins::cdn);
    url += "/icons/" + guild_id.to_string() + "/";
    url += hash;
    url += ".png?size=32";
    return url;
}

}  // namespace

TitleBarContent title_bar_content(const TitlePlace& place, const StoreView& store, const AcronymFn& acronym) {
    if (!place.signed_in_view) return {"Kestrava", false, std::nullopt};
    if (place.guild) {
        // Tested before the store is asked, because this id stands for no real server there.
        if (place.guild->value == kFavouritesGuild) return {i18n::marked("Favourites"), true, std::nullopt};
        const auto guild = store.guild(*place.guild);
        // Not in the store: title and icon both stay empty.
        if (!guild) return {};
        if (guild->icon) return {guild->name, false, icon_url(guild->id, *guild->icon)};
        return {guild->name, false, "acronym:" + acronym(guild->name)};
    }
    // An open home page wins over a selected channel, so a channel alone is not enough here.
    if (!place.home_page_shown && place.channel) return {i18n::marked("Direct Messages"), true, "logo:"};
    const HomePage page = home_page(place);
    return {page.title, true, glyph_key(page.glyph)};
}

TitleIconKind title_icon_kind(std::string_view key) {
    if (key.starts_with("acronym:")) return TitleIconKind::acronym;
    // The whole key has to match, unlike the two prefixes: "logo:x" would count as an image
    // address.
    if (key == "logo:") return TitleIconKind::logo;
    if (key.starts_with("glyph:")) return TitleIconKind::glyph;
    return TitleIconKind::image;
}

}  // namespace kestrava::shell
