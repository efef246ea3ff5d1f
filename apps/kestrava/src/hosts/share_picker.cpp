#include "hosts/share_picker.hpp"

#include <algorithm>
#include <utility>

namespace kestrava::hosts {
namespace {

// The first screen of the list, else its first source.
std::optional<std::string> first_choice(const std::vector<StreamSource>& sources) {
    const auto screen = std::ranges::find_if(sources, [](const StreamSource& s) { return !s.window; });
    if (screen != sources.end()) return screen->id;
    if (!sources.empty()) return sources.front().id;
    return std::nullopt;
}

}  // namespace

void drain_picker(SharePicker& picker, ThumbnailTextures& textures) {
    if (!picker.channel) return;
    while (auto message = picker.channel->try_receive()) {
        if (auto* list = std::get_if<SourceListMessage>(&*message)) {
            if (!list->sources) {
                picker.listing = SharePicker::Listing::failed;
                picker.sources.clear();
                picker.error = std::move(list->error);
                continue;
            }
            picker.listing = SharePicker::Listing::listed;
            picker.sources = std::move(*list->sources);
            picker.selected = first_choice(picker.sources);
            continue;
        }
        auto& thumbnail = std::get<ThumbnailMessage>(*message);
        const auto texture = textures.upload("share-thumb-" + thumbnail.source_id, thumbnail);
        if (!texture) continue;
        picker.thumbnail_sizes[thumbnail.source_id] = {thumbnail.width, thumbnail.height};
        const auto [at, added] = picker.thumbnails.try_emplace(thumbnail.source_id, *texture);
        if (!added) {
            textures.free(at->second);
            at->second = *texture;
        }
    }
}

bool backdrop_press_closes(std::uint64_t pass, std::uint64_t opened_pass) { return pass > opened_pass; }

void free_thumbnails(SharePicker& picker, ThumbnailTextures& textures) {
    for (const auto& [id, texture] : picker.thumbnails) textures.free(texture);
    picker.thumbnails.clear();
    picker.thumbnail_sizes.clear();
}

std::optional<OwnStream> start_own_stream(std::optional<std::uint64_t> me, const std::optional<CallInfo>& call,
                                          StreamSource source, bool share_audio, Instant now) {
    if (!me || !call || !call->connected) return std::nullopt;
    OwnStream own;
    own.stream_key = stream_key(call->in_guild, call->guild, call->channel, *me);
    own.source = std::move(source);
    own.requested_at = now;
    own.channel_id = call->channel;
    own.generation = next_stream_number();
    own.share_audio = share_audio;
    return own;
}

}  // namespace kestrava::hosts

namespace kestrava::golive {

std::optional<hosts::StreamSource> selected_source(const hosts::SharePicker& picker) {
    if (picker.listing != hosts::SharePicker::Listing::listed || !picker.selected) return std::nullopt;
    const auto found =
        std::ranges::find_if(picker.sources, [&](const hosts::StreamSource& s) { return s.id == *picker.selected; });
    if (found == picker.sources.end()) return std::nullopt;
    return *found;
}

std::optional<StartRequest> start_request(const hosts::SharePicker& picker, const hosts::ShareSettings& settings) {
    auto source = selected_source(picker);
    if (!source) return std::nullopt;
    return StartRequest{.source = std::move(*source),
                        .resolution = settings.resolution,
                        .frame_rate = settings.frame_rate,
                        .share_audio = settings.share_audio};
}

}  // namespace kestrava::golive
