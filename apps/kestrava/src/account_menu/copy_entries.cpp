/*
 * Builds each copy entry with its label, clipboard text and toast as finished strings, so a caller
 * only has to show and copy them. The user ID and profile link come first in a fixed order,
 * followed by the picture links the user has.
 */
#include "account_menu/copy_entries.hpp"

#include "discord/model/origins.hpp"
#include "i18n/i18n.hpp"
#include "ui/presence_line.hpp"

namespace kestrava::account_menu {

std::string profile_link(discord::model::Id user) {
    return std::string(discord::model::origins::web) + "/users/" + user.to_string();
}

std::vector<CopyEntry> copy_entries(const discord::model::User& user, const std::optional<std::string>& banner) {
    std::vector<CopyEntry> entries = {
        {std::string(i18n::tr("Copy User ID")), user.id.to_string(), std::string(i18n::tr("User ID copied."))},
        {std::string(i18n::tr("Copy Profile Link")), profile_link(user.id),
         std::string(i18n::tr("Profile link copied."))},
    };
    // Only a picture of their own has a link worth copying; an animated one as its ".gif".
    if (const auto& hash = user.avatar; hash && !hash->empty()) {
        entries.push_back({std::string(i18n::tr("Copy Avatar Image Link")), ui::animated_avatar_address(user, 1024),
                           std::string(i18n::tr("Avatar link copied."))});
    }
    // The banner arrives as a finished link and is copied as it stands; the caller passes none to
    // leave the entry out.
    if (banner)
        entries.push_back({std::string(i18n::tr("Copy Banner Image Link")), *banner,
                           std::string(i18n::tr("Banner link copied."))});
    return entries;
}

}  // namespace kestrava::account_menu
