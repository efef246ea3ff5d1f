/*
 * Builds and rewrites image URLs: still forms of GIFs, emoji and avatar decoration addresses, and
 * changed size parameters. still_form() rewrites by the text alone; still_image_url() then lets
 * animation::animated_frame() supply another URL in its place. emoji_url() runs its result through
 * the same step.
 */
#include "ui/image_url.hpp"

#include <array>

#include "discord/model/origins.hpp"
#include "discord/model/user.hpp"
#include "ui/animation_switches.hpp"

namespace kestrava::ui {

namespace {

constexpr std::array<std::string_view, 6> kStillFolders = {"/avatars/",    "/banners/",    "/icons/",
                                                           "/emojis/",     "/role-icons/", "/guild-tag-badges/"};

bool ends_with_gif(std::string_view path) { return path.ends_with(".gif"); }

std::string still_form(std::string_view url) {
    // The path ends at the first ? or #, so a .gif inside the query doesn't count.
    const std::size_t path_end = std::min(url.find_first_of("?#"), url.size());
    if (!ends_with_gif(url.substr(0, path_end))) return std::string(url);
    const std::string_view unfragmented = url.substr(0, std::min(url.find('#'), url.size()));
    const std::string prefix = cdn_prefix();
    const bool cdn_folder = unfragmented.starts_with(prefix) && [&] {
        for (const auto folder : kStillFolders)
            if (unfragmented.find(folder) != std::string_view::npos) return true;
        return false;
    }();
    // Outside those folders no PNG twin is assumed. The fragment is not sent to a server, so the
    // URL names the same file but differs as text from the moving one.
    if (!cdn_folder) return std::string(unfragmented) + "#still";
    const std::size_t query = std::min(unfragmented.find('?'), unfragmented.size());
    std::string_view path = unfragmented.substr(0, query);
    while (ends_with_gif(path)) path.remove_suffix(4);
    return std::string(path) + ".png" + std::string(unfragmented.substr(query));
}

}  // namespace

std::string cdn_prefix() { return std::string(discord::model::origins::cdn) + "/"; }

bool is_service_media_url(std::string_view url) {
    // The slash right after the origin rules out a longer host name that merely starts with the
    // same text, and at least one character must follow it.
    for (const std::string_view origin : {discord::model::origins::cdn, discord::model::origins::media_proxy})
        if (url.size() > origin.size() + 1 && url.starts_with(origin) && url[origin.size()] == '/') return true;
    return false;
}

std::string still_image_url(std::string_view url) {
    std::string still = still_form(url);
    // Equal when the path is no GIF, or when the URL already carries the #still mark from an
    // earlier call; that one stays still and animated_frame() isn't asked.
    if (still == url) return still;
    const std::string_view unfragmented = url.substr(0, std::min(url.find('#'), url.size()));
    if (auto frame = animation::animated_frame(unfragmented)) return std::move(*frame);
    return still;
}

std::string emoji_url(std::uint64_t id, bool animated, std::uint32_t size) {
    const char* extension = animated && animation::animate_emoji() ? "gif" : "png";
    // A .png address passes through unchanged, so only the .gif form can be swapped for a frame or
    // its still.
    return still_image_url(cdn_prefix() + "emojis/" + std::to_string(id) + "." + extension +
                           "?size=" + std::to_string(size));
}

std::optional<std::string> avatar_decoration_url(const discord::model::User& user, bool animate) {
    if (!user.avatar_decoration_data || user.avatar_decoration_data->asset.empty()) return std::nullopt;
    const std::string& asset = user.avatar_decoration_data->asset;
    const std::string base = cdn_prefix() + "avatar-decoration-presets/" + asset;
    // Only assets starting with a_ are tried as animated; if no frame comes back, the still form
    // below is used.
    if (animate && asset.size() > 1 && asset.starts_with("a_"))
        if (auto frame = animation::animated_frame(base + ".png?size=96&passthrough=true")) return std::move(*frame);
    return base + ".png?size=96&passthrough=false";
}

// Replaces the digits after the first "size=": a?size=96&x=1 with 48 gives a?size=48&x=1. A URL
// without the parameter is returned as it is, with none added.
std::string with_size_param(std::string_view url, std::uint32_t size) {
    const std::size_t at = url.find("size=");
    if (at == std::string_view::npos) return std::string(url);
    const std::size_t digits = at + 5;
    std::size_t end = digits;
    while (end < url.size() && url[end] >= '0' && url[end] <= '9') ++end;
    return std::string(url.substr(0, digits)) + std::to_string(size) + std::string(url.substr(end));
}

}  // namespace kestrava::ui
