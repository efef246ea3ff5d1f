// The PulseAudio device layer, from the voice media module; without the module
// a layer whose every call reports it missing.

#include "voice/audio/audio.hpp"
#include "voice/media_libs/media_libs.hpp"

namespace voice::audio {
namespace {

// Holds one HostUnavailable error built from the given reason and hands out a copy from each call
// that can fail, so callers meet a missing module on the same path as a failed device query.
class NoSoundModuleLayer final : public DeviceLayer {
public:
    explicit NoSoundModuleLayer(std::string reason) : error_{ErrorKind::HostUnavailable, std::move(reason)} {}

    std::expected<std::vector<DeviceInfo>, LayerError> devices(Direction) override { return std::unexpected(error_); }
    // This return type has no room for an error, so here a missing module looks the same as having
    // no default device.
    std::optional<DeviceInfo> default_device(Direction) override { return std::nullopt; }
    std::expected<std::vector<ConfigRange>, LayerError> supported(const DeviceInfo&, Direction) override {
        return std::unexpected(error_);
    }
    std::expected<StreamConfig, LayerError> default_config(const DeviceInfo&, Direction) override {
        return std::unexpected(error_);
    }
    std::expected<std::unique_ptr<Stream>, LayerError> build(const DeviceInfo&, Direction, StreamConfig, DataCallback,
                                                             ErrorCallback) override {
        return std::unexpected(error_);
    }

private:
    LayerError error_;
};

}  // namespace

std::shared_ptr<DeviceLayer> make_pulse_layer() {
    const auto& libs = media_libs::seam.module();
    // The caller gets a usable layer object even when loading failed; the loader's own error text
    // becomes the reason that later calls report.
    if (!libs) return std::make_shared<NoSoundModuleLayer>(libs.error());
    return (*libs)->pulse_layer();
}

}  // namespace voice::audio
