#pragma once
// The "Copy User Info" entries of a profile's More menu: what each puts on
// the clipboard and the notice it shows. Ids are plain decimal digits.

#include <optional>
#include <string>
#include <vector>

#include "discord/model/user.hpp"

namespace kestrava::account_menu {

struct CopyEntry {
    std::string label;   // shown (translated)
    std::string text;    // put on the clipboard
    std::string notice;  // the information toast (translated)
    friend bool operator==(const CopyEntry&, const CopyEntry&) = default;
};

// The link to a user's profile on the service's web origin.
std::string profile_link(discord::model::Id user);

// User ID, profile link, avatar at 1024 pixels, and the banner when there is one.
std::vector<CopyEntry> copy_entries(const discord::model::User& user, const std::optional<std::string>& banner);

}  // namespace kestrava::account_menu
