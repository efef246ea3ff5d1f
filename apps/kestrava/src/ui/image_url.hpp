#pragma once
// Which form of a CDN image is requested: the still form unless animation is
// allowed and the animated-frame source has a frame for it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace discord::model {
struct User;
}

namespace kestrava::ui {

// "https://cdn.discordapp.com/": the prefix the program writes literally.
std::string cdn_prefix();

std::string still_image_url(std::string_view url);
std::string emoji_url(std::uint64_t id, bool animated, std::uint32_t size);
std::optional<std::string> avatar_decoration_url(const discord::model::User& user, bool animate);
// True only for the service's own media hosts (CDN and media proxy), which the REST
// client moves onto the configured server; pictures an answer names elsewhere are not loaded.
bool is_service_media_url(std::string_view url);
// Replaces the digits after the first "size="; a URL without one is unchanged.
std::string with_size_param(std::string_view url, std::uint32_t size);

}  // namespace kestrava::ui
