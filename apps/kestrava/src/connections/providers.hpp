#pragma once
// What the program knows of each connection provider by its type ("github"):
// its display name, its glyph and logo, and the detail lines shown under an
// account from its metadata; and the program's own logo.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/tinted_svg.hpp"

namespace boost::json {
class value;
}

namespace kestrava::connections {

// The provider's display name, or the type itself for one not known.
std::string provider_name(std::string_view type);

// A built-in picture for the image layer: its "bytes://" address and its bytes.
struct PictureSource {
    std::string uri;
    ui::icons::SvgBytes bytes;
};

// The provider's glyph tinted in its brand colour ("bytes://conn-<type>.svg").
std::optional<PictureSource> provider_icon(std::string_view type);
// The provider's logo ("bytes://conn-add-<type>.svg").
std::optional<PictureSource> provider_logo(std::string_view type);

// "Member since 5 Mar 2021" from "created_at" and the counts line
// ("12,345 Followers   0 Likes"); none for metadata that is not an object.
std::vector<std::string> detail_lines(const boost::json::value* metadata);


}  // namespace kestrava::connections
