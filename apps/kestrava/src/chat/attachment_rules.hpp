#pragma once
// What a message's attachments are and how big they are drawn: the kind of
// each file, the tile a picture or video gets, the addresses asked of the
// media host for it, and what a click hands to the image viewer.

#include <optional>
#include <string>
#include <string_view>

#include "content/chat_action.hpp"
#include "discord/model/attachment.hpp"

namespace kestrava::chat {

using discord::model::Attachment;

inline constexpr float kTileMinWidth = 160;
inline constexpr float kTileMaxWidth = 550;
inline constexpr float kTileMaxHeight = 350;

enum class AttachmentKind : std::uint8_t { video, audio, image, file };

bool is_video_attachment(const Attachment& attachment);
bool is_audio_attachment(const Attachment& attachment);
bool is_gif_attachment(const Attachment& attachment);
// A file name starting with "SPOILER_" (exactly that case).
bool has_spoiler_name(const Attachment& attachment);

// How the attachment is drawn: a video only with a known width (one without
// ends as a file card), then audio, then a picture, else a file.
AttachmentKind attachment_kind(const Attachment& attachment);
// The kind drawn while "When uploaded directly to Discord" is `inline_media`:
// off, pictures and videos are file cards.
AttachmentKind shown_attachment_kind(AttachmentKind kind, bool inline_media);
// Only pictures and drawn videos can be covered as spoilers.
bool may_be_covered(const Attachment& attachment);

// The proxy address when there is one, else the file's own address.
std::string media_url(const Attachment& attachment);
// "&" after an address that already has a query, else "?".
std::string_view query_separator(std::string_view url);

struct TileSize {
    float width = 0;
    float height = 0;
    bool operator==(const TileSize&) const = default;
};
// The tile of a picture or video in a body `available_width` wide (taken
// within 160..550); 550 × 350 stands in for an unknown size.
TileSize attachment_tile(const Attachment& attachment, float available_width);

// The media host's address for a picture at the tile's size (an in-memory
// "bytes://" address as it is). GIFs are not sized: the caller asks for
// their still form.
std::string sized_image_url(const Attachment& attachment, TileSize tile);
// The poster of a video tile.
std::string video_poster_url(const Attachment& attachment, TileSize tile);
// The tiny blurred form drawn under a spoiler cover: only for the service's
// own media hosts.
std::optional<std::string> spoiler_preview_url(const Attachment& attachment);

// What a click on a picture opens: the full size (1200 × 800 when unknown)
// fitted into 1600 × 1000.
content::MediaView image_viewer_view(const Attachment& attachment);

// "m:ss/m:ss" of the audio player: minutes are never split into hours and an
// unknown duration reads "-:--".
std::string audio_time_text(double position_seconds, std::optional<double> duration_seconds);

}  // namespace kestrava::chat
