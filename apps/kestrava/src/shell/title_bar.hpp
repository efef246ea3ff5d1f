#pragma once
// What the custom title bar shows for the place the user looks at: a title
// and an icon key of the image layer.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "store/store_view.hpp"

namespace kestrava::shell {

// The Favourites pseudo-server.
inline constexpr uint64_t kFavouritesGuild = 1;

struct TitlePlace {
    bool signed_in_view = false;
    std::optional<Id> guild;
    std::optional<Id> channel;
    bool home_page_shown = false;
    bool message_requests_shown = false;
    std::optional<uint8_t> store_tab;  // 0 Zovar, 1 Shop, 2 Quests
};

struct TitleBarContent {
    std::optional<std::string> title;
    bool translate = false;           // the title is an interface text to pass through the catalogue
    std::optional<std::string> icon;  // an image address, "acronym:…", "glyph:…" or "logo:"
};

// `acronym` makes the initials shown for a server without an icon.
using AcronymFn = std::function<std::string(std::string_view name)>;

TitleBarContent title_bar_content(const TitlePlace& place, const StoreView& store, const AcronymFn& acronym);

// What an icon key names: initials ("acronym:…"), the product's mark (exactly
// "logo:"), an icon-font glyph ("glyph:…"), else an image address.
enum class TitleIconKind : uint8_t { acronym, logo, glyph, image };
TitleIconKind title_icon_kind(std::string_view key);

}  // namespace kestrava::shell
