#pragma once
// The backend's side of a call: at most one running call engine, replaced on
// every join, and the mute, deafen, volume and bitrate choices remembered for
// the next engine.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include <boost/asio/any_io_executor.hpp>

#include "backend/command.hpp"
#include "backend/event_sink.hpp"

namespace voice {
class VoiceHandle;
}  // namespace voice

namespace voice::stream_mix {
class StreamMix;
}  // namespace voice::stream_mix

namespace kestrava::backend {

class VoiceControl {
public:
    explicit VoiceControl(boost::asio::any_io_executor executor);
    ~VoiceControl();

    void join(MediaConnection connection, const EventSink& sink);
    void leave();
    void set_self_mute_deaf(bool self_mute, bool self_deaf);
    void set_user_volume(std::uint64_t user, float factor);
    void set_bitrate(std::uint32_t bitrate);

    bool running() const { return handle_ != nullptr; }

private:
    boost::asio::any_io_executor executor_;
    std::unique_ptr<voice::VoiceHandle> handle_;
    std::shared_ptr<voice::stream_mix::StreamMix> stream_mix_;
    std::optional<std::pair<bool, bool>> mute_deaf_;
    std::unordered_map<std::uint64_t, float> volumes_;
    std::optional<std::uint32_t> bitrate_;
};

}  // namespace kestrava::backend
