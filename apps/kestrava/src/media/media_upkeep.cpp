/*
 * Connects the audio player and the image copier to the application's download and frame events.
 * Addresses from `on_ready` come back through `on_bytes`, which tells cues from attachments by
 * asking the audio side.
 */
#include "media/media_upkeep.hpp"

#include "i18n/i18n.hpp"
#include "util/log.hpp"

namespace kestrava::media {
namespace {

spdlog::logger& log() {
    static const auto logger = util::log::logger("kestrava::app");
    return *logger;
}

}  // namespace

std::vector<std::string> MediaUpkeep::on_ready() {
    std::vector<std::string> wanted;
    for (auto& url : audio_.load_cues())
        if (cues_asked_.insert(url).second) wanted.push_back(std::move(url));
    return wanted;
}

std::optional<std::string> MediaUpkeep::on_bytes(std::string_view url, std::expected<SharedBytes, std::string> bytes) {
    if (const auto cue = audio_.cue_kind_of(url)) {
        // A failed one is asked for again at the next READY.
        if (auto asked = cues_asked_.find(url); asked != cues_asked_.end()) cues_asked_.erase(asked);
        if (bytes) audio_.store_cue(*cue, std::move(*bytes));
        else log().warn("voice cue: couldn't download {}: {}", url, bytes.error());
        return std::nullopt;
    }
    // Cue failures were only logged above; an attachment's failure becomes a toast and ends the
    // wait for that file.
    if (!bytes) {
        if (audio_.pending_file() == url) audio_.drop_pending_file();
        return i18n::tr_args("Couldn't download the file: {e}", {{"e", bytes.error()}});
    }
    audio_.insert_clip(std::string(url), *bytes);
    // Only the file still waited for is played; a clip the user has since moved on from is just
    // kept.
    if (audio_.pending_file() == url) return audio_.play_file(url, std::move(*bytes));
    return std::nullopt;
}

std::vector<media_copy::Outcome> MediaUpkeep::frame(const FrameMedia& frame) {
    if (!frame.registry) return {};
    return media_copy::poll(*frame.registry, desktop_, frame.repaint_after_ms, frame.wake);
}

}  // namespace kestrava::media
