#include "media/media_upkeep.hpp"

#include <algorithm>

#include "media/registry.hpp"
#include "util/log.hpp"

namespace kestrava::media {
namespace {

spdlog::logger& log() {
    static const auto logger = util::log::logger("kestrava::media");
    return *logger;
}

constexpr int kDownloadPollMs = 100;

std::string_view shown(std::string_view url) { return url.substr(0, url.find_first_of("?#")); }

std::string failure_text(const BytesPoll& poll) {
    if (const auto* error = std::get_if<LoadError>(&poll)) return error->message;
    return std::string(kNoLoader);
}

}  // namespace

void MediaUpkeep::on_ready() {
    for (auto& url : audio_.load_cues())
        if (std::find(cue_downloads_.begin(), cue_downloads_.end(), url) == cue_downloads_.end())
            cue_downloads_.push_back(std::move(url));
}

std::optional<std::string> MediaUpkeep::toggle_file(std::string_view url) {
    auto toggled = audio_.toggle_file(url);
    if (auto* error = std::get_if<std::string>(&toggled)) return *error;
    return std::nullopt;  // played, paused, or downloading (taken by `frame`)
}

void MediaUpkeep::take_cues(Registry& registry, bool& waiting) {
    std::erase_if(cue_downloads_, [&](const std::string& url) {
        auto bytes = registry.load_bytes(url);
        if (std::holds_alternative<Pending>(bytes)) {
            waiting = true;
            return false;
        }
        const auto kind = audio::cue_for_url(url);
        if (auto* ready = std::get_if<BytesReady>(&bytes); ready && kind) audio_.store_cue(*kind, ready->bytes);
        else log().warn("voice cue: couldn't download {}: {}", shown(url), failure_text(bytes));
        return true;
    });
}

void MediaUpkeep::take_file(Registry& registry, bool& waiting, std::vector<media_copy::Outcome>& outcomes) {
    const auto& pending = audio_.pending_file();
    if (!pending) return;
    const std::string url = *pending;
    auto bytes = registry.load_bytes(url);
    if (std::holds_alternative<Pending>(bytes)) {
        waiting = true;
        return;
    }
    if (auto* ready = std::get_if<BytesReady>(&bytes)) {
        audio_.insert_clip(url, ready->bytes);
        if (auto error = audio_.play_file(url, ready->bytes)) outcomes.push_back({std::move(*error), true});
        return;
    }
    log().warn("audio attachment: couldn't download {}: {}", shown(url), failure_text(bytes));
    audio_.drop_pending_file();
    outcomes.push_back({"Couldn't load that audio file.", true});
}

std::vector<media_copy::Outcome> MediaUpkeep::frame(const FrameMedia& frame) {
    std::vector<media_copy::Outcome> outcomes;
    if (!frame.registry) return outcomes;
    bool waiting = false;
    take_cues(*frame.registry, waiting);
    take_file(*frame.registry, waiting, outcomes);
    if (waiting) frame.repaint_after_ms(kDownloadPollMs);
    auto copied = media_copy::poll(*frame.registry, desktop_, frame.repaint_after_ms, frame.wake);
    outcomes.insert(outcomes.end(), std::make_move_iterator(copied.begin()), std::make_move_iterator(copied.end()));
    return outcomes;
}

}  // namespace kestrava::media
