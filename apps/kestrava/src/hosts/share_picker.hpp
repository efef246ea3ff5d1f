#pragma once
// The share picker's host: the capture worker's messages taken into the
// picker, and the own stream a chosen source starts.

#include <optional>
#include <string>
#include <string_view>

#include "hosts/call_state.hpp"

namespace kestrava::hosts {

// Where the picker's thumbnails become textures.
class ThumbnailTextures {
public:
    virtual ~ThumbnailTextures() = default;
    // None when the pixels do not make a picture of the size given.
    virtual std::optional<ondrel::TextureId> upload(const std::string& name, const ThumbnailMessage& thumbnail) = 0;
    virtual void free(ondrel::TextureId texture) = 0;
};

// Applies every waiting message of the worker, in order, without blocking.
void drain_picker(SharePicker& picker, ThumbnailTextures& textures);

// Frees the picker's thumbnails; the caller then drops the picker (which ends its worker).
void free_thumbnails(SharePicker& picker, ThumbnailTextures& textures);

// The own stream a chosen source starts: none (and no request) without the
// own user or a connected call.
std::optional<OwnStream> start_own_stream(std::optional<std::uint64_t> me, const std::optional<CallInfo>& call,
                                          StreamSource source, bool share_audio, Instant now);

}  // namespace kestrava::hosts
