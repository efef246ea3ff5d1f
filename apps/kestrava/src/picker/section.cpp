/*
 * Builds a server icon's CDN address from its id and hash; an empty hash counts as none and gives
 * the name's acronym.
 */
#include "picker/section.hpp"

#include "ui/image_url.hpp"
#include "ui/person.hpp"

namespace kestrava::ui::expression {

SectionIcon server_section_icon(std::uint64_t server, std::string_view name, const std::optional<std::string>& icon_hash) {
    if (icon_hash && !icon_hash->empty())
        return ServerIcon{cdn_prefix() + "icons/" + std::to_string(server) + "/" + *icon_hash + ".png?size=64"};
    return Acronym{acronym(name)};
}

}  // namespace kestrava::ui::expression
