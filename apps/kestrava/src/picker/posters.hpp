#pragma once
// GIF posters: an image loader that serves every URI ending in "#kvposter"
// with a still of the media at the URI without that suffix, decoded by the
// media decoders on one worker thread ("kestrava-posters") and scaled to fit
// 256 × 256. Media without a still (video) answers an error; the tile then
// shows its placeholder.

#include <condition_variable>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

#include "media/loader.hpp"

namespace kestrava::ui::expression {

inline constexpr std::string_view kNoStillMessage = "this media has no still picture";

// The still of encoded media, scaled to fit 256 × 256; an error for anything the decoders refuse.
std::expected<media::SharedImage, std::string> decode_poster(std::string_view bytes);

class Posters final : public media::ImageLoader {
public:
    // `repaint` is called from the worker when a poster is ready or failed.
    explicit Posters(std::function<void()> repaint);
    ~Posters() override;

    std::string_view id() const override { return "kestrava::ui::expression::Posters"; }
    media::ImagePoll load(media::Registry& registry, std::string_view uri) override;
    void forget(std::string_view uri) override;
    void forget_all() override;
    std::size_t byte_size() const override;

private:
    struct Decoding {};
    struct Failed {
        std::string message;
    };
    using Entry = std::variant<Decoding, media::SharedImage, Failed>;

    void work();

    std::function<void()> repaint_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::string, Entry, std::less<>> entries_;
    std::deque<std::pair<std::string, media::SharedBytes>> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

// Once per process: the poster loader added to the registry.
void install_poster_loader(media::Registry& registry, std::function<void()> repaint);

}  // namespace kestrava::ui::expression
