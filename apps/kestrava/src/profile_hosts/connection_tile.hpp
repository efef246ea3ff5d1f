#pragma once
// One connected account on a profile: the provider's icon, the name (a link
// to the account's page where the provider has one), when it was made and
// the statistics chips.

#include <optional>
#include <string>
#include <string_view>

#include "discord/model/connected_account.hpp"
#include "style/theme.hpp"

namespace kestrava::profile_hosts {

// Draws the tile at the cursor, `width` wide; the account's page when its
// name was clicked. Dates are written for `locale`.
std::optional<std::string> connection_tile(const discord::model::ConnectedAccount& account, const style::Theme& theme,
                                           float width, std::optional<std::string_view> locale);

}  // namespace kestrava::profile_hosts
