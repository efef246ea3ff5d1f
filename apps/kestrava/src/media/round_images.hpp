#pragma once
// Avatars cut round once, not every frame: an image loader that serves
// "<uri>#round" as the decoded image at <uri> passed through a mask. The
// texture stage uploads it and then drops the masked copy, like any still.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "media/loader.hpp"

namespace kestrava::media {

inline constexpr std::string_view kRoundSuffix = "#round";

// The address under which the round form of `uri` is served.
std::string round_uri(std::string_view uri);

class RoundImages final : public ImageLoader {
public:
    using Mask = std::function<ondrel::image::ColorImage(const ondrel::image::ColorImage&)>;
    explicit RoundImages(Mask mask) : mask_(std::move(mask)) {}

    std::string_view id() const override { return "kestrava::media::RoundImages"; }
    ImagePoll load(Registry& registry, std::string_view uri) override;
    void forget(std::string_view uri) override;
    void forget_all() override;
    std::size_t byte_size() const override;

private:
    Mask mask_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, SharedImage> images_;
};

}  // namespace kestrava::media
