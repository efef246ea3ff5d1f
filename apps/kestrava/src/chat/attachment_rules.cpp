#include "chat/attachment_rules.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

namespace kestrava::chat {
namespace {

constexpr std::string_view kBytesScheme = "bytes://";
// The service's own media hosts carry this domain followed by a dot.
constexpr std::string_view kServiceMediaDomain = "discordapp.";

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

template <std::size_t N>
bool name_ends_with_any(const Attachment& attachment, const std::array<std::string_view, N>& endings) {
    const std::string name = lower_ascii(attachment.filename);
    return std::any_of(endings.begin(), endings.end(), [&](std::string_view ending) { return name.ends_with(ending); });
}

bool content_type_starts(const Attachment& attachment, std::string_view prefix) {
    return attachment.content_type && attachment.content_type->starts_with(prefix);
}

// A float pixel size as it goes into an address: fraction dropped, never negative.
unsigned pixels(float value) { return value > 0 ? static_cast<unsigned>(value) : 0u; }

std::string with_size(std::string_view url, std::string_view prefix, TileSize size) {
    return fmt::format("{}{}{}width={}&height={}", url, query_separator(url), prefix, pixels(size.width),
                       pixels(size.height));
}

}  // namespace

bool is_video_attachment(const Attachment& attachment) {
    static constexpr std::array<std::string_view, 4> kEndings{".mp4", ".mov", ".m4v", ".webm"};
    return content_type_starts(attachment, "video/") || name_ends_with_any(attachment, kEndings);
}

bool is_audio_attachment(const Attachment& attachment) {
    static constexpr std::array<std::string_view, 6> kEndings{".mp3", ".wav", ".ogg", ".m4a", ".aac", ".flac"};
    return content_type_starts(attachment, "audio/") || name_ends_with_any(attachment, kEndings);
}

bool is_gif_attachment(const Attachment& attachment) {
    return attachment.content_type == "image/gif" || lower_ascii(attachment.filename).ends_with(".gif");
}

bool has_spoiler_name(const Attachment& attachment) { return attachment.filename.starts_with("SPOILER_"); }

AttachmentKind attachment_kind(const Attachment& attachment) {
    if (is_video_attachment(attachment) && attachment.width) return AttachmentKind::video;
    if (is_audio_attachment(attachment)) return AttachmentKind::audio;
    if (attachment.is_image()) return AttachmentKind::image;
    return AttachmentKind::file;
}

AttachmentKind shown_attachment_kind(AttachmentKind kind, bool inline_media) {
    if (inline_media) return kind;
    return kind == AttachmentKind::image || kind == AttachmentKind::video ? AttachmentKind::file : kind;
}

bool may_be_covered(const Attachment& attachment) {
    const AttachmentKind kind = attachment_kind(attachment);
    return kind == AttachmentKind::image || kind == AttachmentKind::video;
}

std::string media_url(const Attachment& attachment) {
    return attachment.proxy_url.empty() ? attachment.url : attachment.proxy_url;
}

std::string_view query_separator(std::string_view url) {
    return url.find('?') == std::string_view::npos ? "?" : "&";
}

TileSize attachment_tile(const Attachment& attachment, float available_width) {
    const float max_width = std::clamp(available_width, kTileMinWidth, kTileMaxWidth);
    const float w = attachment.width ? static_cast<float>(*attachment.width) : kTileMaxWidth;
    const float h = attachment.height ? static_cast<float>(*attachment.height) : kTileMaxHeight;
    // A zero side counts as unknown scale 1 rather than dividing by zero.
    float scale = 1;
    if (w > 0) scale = std::min(scale, max_width / w);
    if (h > 0) scale = std::min(scale, kTileMaxHeight / h);
    return {std::max(w * scale, 1.0f), std::max(h * scale, 1.0f)};
}

std::string sized_image_url(const Attachment& attachment, TileSize tile) {
    const std::string url = media_url(attachment);
    if (url.starts_with(kBytesScheme)) return url;
    return with_size(url, "", tile);
}

std::string video_poster_url(const Attachment& attachment, TileSize tile) {
    return with_size(media_url(attachment), "format=webp&", tile);
}

std::optional<std::string> spoiler_preview_url(const Attachment& attachment) {
    std::string url = media_url(attachment);
    if (url.find(kServiceMediaDomain) == std::string::npos) return std::nullopt;
    url.erase(std::min(url.find('#'), url.size()));
    const std::string_view separator = query_separator(url);
    return url + std::string(separator) + "format=webp&width=24&height=24";
}

content::MediaView image_viewer_view(const Attachment& attachment) {
    const float full_width = attachment.width ? static_cast<float>(*attachment.width) : 1200.0f;
    const float full_height = attachment.height ? static_cast<float>(*attachment.height) : 800.0f;
    const float scale = std::min({1600.0f / std::max(full_width, 1.0f), 1000.0f / std::max(full_height, 1.0f), 1.0f});
    const TileSize view{std::max(full_width * scale, 1.0f), std::max(full_height * scale, 1.0f)};
    const std::string media = media_url(attachment);
    content::MediaView out;
    if (is_gif_attachment(attachment)) out.shown_url = attachment.url;
    else if (media.starts_with(kBytesScheme)) out.shown_url = media;
    else out.shown_url = with_size(media, "", view);
    out.url = attachment.url;
    out.size_known = true;
    out.width = full_width;
    out.height = full_height;
    return out;
}

std::string audio_time_text(double position_seconds, std::optional<double> duration_seconds) {
    const auto clock = [](double seconds) {
        const auto whole = seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
        return fmt::format("{}:{:02}", whole / 60, whole % 60);
    };
    return clock(position_seconds) + "/" + (duration_seconds ? clock(*duration_seconds) : std::string("-:--"));
}

}  // namespace kestrava::chat
