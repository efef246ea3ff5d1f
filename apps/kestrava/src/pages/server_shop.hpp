#pragma once
// A server's pages drawn: the header band over the members page and the shop,
// and the shop itself (the product grid, the set-up invitation for managers
// or the "nothing for sale" card). Nothing can be bought here: a click asks
// for the shop on the web.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui/imgui.h>

#include "pages/shop_listings.hpp"
#include "style/theme.hpp"
#include "ui/colors.hpp"

namespace kestrava::pages {

// The manager's hint of the shop's header band: shown when both are set.
struct PageHeaderHint {
    bool can_manage = false;
    bool empty = false;  // the listings are loaded and there are none
};

// The band's content row: the glyph (or the hexagon without one), the title
// and, on the shop, the hint. Run inside the 48-high header panel.
void page_header_row(const style::Theme& theme, std::string_view title, std::optional<std::string_view> glyph,
                     const std::optional<PageHeaderHint>& hint);

struct ServerShopInputs {
    const style::Theme& theme;
    const std::vector<GuildShopListing>* listings;  // none: still loading
    bool can_manage = false;
    std::string server_name;
    std::string me;  // the user's display name
};

// Draws the shop into the scroll area's content; true when the user asked to
// open the shop on the web.
bool server_shop(const ServerShopInputs& in);

}  // namespace kestrava::pages
