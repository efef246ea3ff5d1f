#pragma once
// The share picker's host: the capture worker's messages taken into the
// picker, and the own stream a chosen source starts.

#include <optional>
#include <string>
#include <string_view>

#include "hosts/call_interface.hpp"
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

// Whether a press on the picker's backdrop in `pass` closes it: not in the
// pass it opened in (the click that opened it), from the next pass on.
bool backdrop_press_closes(std::uint64_t pass, std::uint64_t opened_pass);

// The own stream a chosen source starts: none (and no request) without the
// own user or a connected call.
std::optional<OwnStream> start_own_stream(std::optional<std::uint64_t> me, const std::optional<CallInfo>& call,
                                          StreamSource source, bool share_audio, Instant now);

}  // namespace kestrava::hosts

namespace kestrava::golive {

// The source "Re Vizo" starts: the first of a listed picker's sources whose id
// is the selected one, byte for byte; none while listing, after a failure or
// once the selected source left the list.
std::optional<hosts::StreamSource> selected_source(const hosts::SharePicker& picker);

// What a click on "Re Vizo" stores: the selected source with this frame's
// quality and sound; none without a selected source.
std::optional<StartRequest> start_request(const hosts::SharePicker& picker, const hosts::ShareSettings& settings);

}  // namespace kestrava::golive
