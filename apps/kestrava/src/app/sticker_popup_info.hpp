#pragma once
// What the sticker pop-up shows, worked out from the answers kept in App:
// the sticker's record, then the standard packs (asked once for every
// sticker) or the sticker's server.

#include <cstdint>

#include "picker/sticker_popout.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

ui::expression::StickerPopupInfo sticker_popup_info(App& app, std::uint64_t sticker);

}  // namespace kestrava::app
