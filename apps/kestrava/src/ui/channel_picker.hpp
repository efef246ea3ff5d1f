#pragma once
// The channel picker of the server settings: a drop-down whose button and
// rows show a channel's icon, name and upper-case category.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/dropdown.hpp"

namespace kestrava::ui {

struct ChannelChoice {
    std::uint64_t id = 0;
    std::string name;
    std::optional<std::string> category_name;  // the parent category's title, when known
};

// Icon glyph, name and optional category on one row.
LayoutJob icon_text_job(const Palette& palette, const ChannelChoice& channel, bool voice);

// First a placeholder row (clears the choice), then one row per channel; the
// button `width` wide (none: the available width), the list `list_width`
// (none: the button's width).
Response dropdown_row(const Palette& palette, std::string_view id_salt, std::optional<std::uint64_t>& current,
                      const std::vector<ChannelChoice>& channels, std::string_view placeholder, bool voice_icons,
                      std::optional<float> list_width = std::nullopt, std::optional<float> width = std::nullopt);

// The still address of `url` when its image is loaded at that size, else `fallback`.
std::string ready_still_url_or(const std::optional<std::string>& url, std::string_view fallback, float width,
                               float height);

}  // namespace kestrava::ui
