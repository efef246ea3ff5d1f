/*
 * Decides what is drawn for a message's embeds without drawing anything. Embeds are first grouped
 * by url, then each group's embed is turned into a layout naming its large picture, side
 * thumbnail, still and video; the other rules work from that layout or from one medium. Groups and
 * layouts hold pointers into the embeds, so the embeds must outlive them and stay in place. The
 * url helpers append query parameters to ask for a picture at a given size.
 */
#include "content/embed_rules.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "util/ascii.hpp"

namespace kestrava::content {
namespace {

bool non_empty(const std::optional<std::string>& text) { return text && !text->empty(); }

std::string_view separator(std::string_view url) { return url.find('?') == std::string_view::npos ? "?" : "&"; }

std::uint32_t pixels(float points, float scale) {
    const double value = std::ceil(static_cast<double>(points) * scale);
    // Written as a negation so that NaN also gives 1. With the upper bound below, the cast only
    // sees values that fit.
    if (!(value >= 1.0)) return 1;
    if (value >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

// A missing side and a side of 0 both make a medium unusable.
bool usable(const EmbedMedia& media) { return media.width.value_or(0) != 0 && media.height.value_or(0) != 0; }

std::vector<EmbedGroup> group_embeds(const std::vector<Embed>& embeds) {
    std::vector<EmbedGroup> groups;
    for (std::size_t i = 0; i < embeds.size(); ++i) {
        const Embed& embed = embeds[i];
        auto match = groups.end();
        // An embed without a url always starts its own group. With urls x, none, x the result is
        // two groups: the first also holds the third's image, while the third's texts are not
        // shown.
        if (embed.url) {
            match = std::find_if(groups.begin(), groups.end(),
                                 [&](const EmbedGroup& group) { return group.embed->url == embed.url; });
        }
        if (match == groups.end()) {
            groups.push_back(EmbedGroup{&embed, i, {}});
        } else if (embed.image && usable(*embed.image)) {
            match->extra_images.push_back(&*embed.image);
        }
    }
    return groups;
}

EmbedLayout embed_layout(const Embed& embed) {
    EmbedLayout layout;
    layout.kind = embed.type.value_or("rich");
    const EmbedMedia* thumbnail = embed.thumbnail && usable(*embed.thumbnail) ? &*embed.thumbnail : nullptr;
    // For these kinds the thumbnail is the main picture, so it moves to `large` when no usable
    // image takes that place, and is not offered as a side thumbnail.
    const bool thumbnail_large = layout.kind == "image" || layout.kind == "article";
    if (embed.image && usable(*embed.image)) {
        layout.large = &*embed.image;
    } else if (thumbnail && thumbnail_large) {
        layout.large = thumbnail;
    }
    if (thumbnail && !thumbnail_large) {
        layout.side = thumbnail;
        layout.still = non_empty(thumbnail->proxy_url) ? *thumbnail->proxy_url : thumbnail->url;
    }
    const EmbedMedia* video = embed.video ? &*embed.video : nullptr;
    // A still already taken from the side thumbnail wins over one made from the video's address.
    if (!layout.still && video && usable(*video) && non_empty(video->proxy_url)) {
        layout.still = *video->proxy_url + std::string(separator(*video->proxy_url)) + "format=webp";
    }
    const bool sketchfab =
        (embed.provider && util::lower_ascii(embed.provider->name).find("sketchfab") != std::string::npos) ||
        (video && video->url.starts_with(kSketchfabOrigin));
    // A video is kept only with a still to stand for it, and only when it is proxied or served
    // over https.
    if (layout.still && video && usable(*video) && !sketchfab &&
        (non_empty(video->proxy_url) || video->url.starts_with("https:"))) {
        layout.video = video;
    }
    return layout;
}

// The kind survives, so choices made by kind come out as before.
EmbedLayout without_media(EmbedLayout layout) {
    layout.still.reset();
    layout.large = layout.side = layout.video = nullptr;
    return layout;
}

Size player_box(const EmbedLayout& layout, const Embed& embed) {
    const std::string_view provider = embed.provider ? std::string_view(embed.provider->name) : std::string_view{};
    bool portrait = false;
    if (layout.video && layout.video->height) {
        // A missing width counts as portrait once the height is known.
        const bool tall = !layout.video->width || *layout.video->width < *layout.video->height;
        const bool youtube = provider == "YouTube" || layout.video->url.starts_with(std::string(kYouTubeOrigin) + "/");
        portrait = tall && youtube;
    }
    if (provider == "TikTok" || portrait) return {400, 450};
    return {400, 300};
}

bool url_in_spoiler(std::string_view content, const Embed& embed) {
    if (!non_empty(embed.url)) return false;
    // Trailing slashes are dropped so that the link is found whether or not the message wrote
    // them.
    std::string_view url = *embed.url;
    while (url.ends_with('/')) url.remove_suffix(1);
    std::size_t piece = 0;
    std::size_t start = 0;
    while (true) {
        const auto marker = content.find("||", start);
        const auto text = content.substr(start, marker == std::string_view::npos ? marker : marker - start);
        // "a || b || c" splits into pieces 0, 1 and 2; the odd ones follow an opening marker, so
        // only b is searched.
        if (piece % 2 == 1 && text.find(url) != std::string_view::npos) return true;
        if (marker == std::string_view::npos) return false;
        start = marker + 2;
        ++piece;
    }
}

std::string sized_media_url(const EmbedMedia& media, float width, float height, float scale) {
    const std::string& source = non_empty(media.proxy_url) ? *media.proxy_url : media.url;
    const bool proxied = source.starts_with(kMediaProxyOrigin) ||
                         (source.starts_with(kExternalProxyPrefix) && source.find(kMediaDomain) != std::string::npos);
    if (!proxied) return source;
    // The query and fragment are cut off and the case lowered, so "A.GIF?x=1" is still recognised
    // by its ending.
    const std::string path = util::lower_ascii(std::string_view(source).substr(0, source.find_first_of("?#")));
    // GIFs and addresses that already ask for a width are returned unchanged.
    if (path.ends_with(".gif") || source.find("width=") != std::string::npos) return source;
    // Rounded up to whole pixels: 100.5 points at scale 1.5 are 150.75, so 151 is asked for.
    const std::uint32_t w = pixels(width, scale);
    const std::uint32_t h = pixels(height, scale);
    // Zero dimensions are as unknown as missing ones: the size is always asked for.
    if (usable(media) && *media.width <= w && *media.height <= h) return source;
    return source + std::string(separator(source)) + "width=" + std::to_string(w) + "&height=" + std::to_string(h);
}

std::string tiny_preview_url(std::string_view url) {
    // The fragment has to go first, as parameters appended after a '#' would belong to it and not
    // to the query.
    const std::string_view base = url.substr(0, url.find('#'));
    return std::string(base) + std::string(separator(base)) + "format=webp&width=24&height=24";
}

std::optional<std::string> spoiler_preview_url(const EmbedLayout& layout) {
    std::optional<std::string> address = layout.still;
    if (!address && layout.large) address = non_empty(layout.large->proxy_url) ? *layout.large->proxy_url : layout.large->url;
    if (!address || address->find(kMediaDomainLabel) == std::string::npos) return std::nullopt;
    return tiny_preview_url(*address);
}

}  // namespace kestrava::content
