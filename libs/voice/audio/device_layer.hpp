#pragma once
// The audio device layer the pipeline asks for devices and streams: PulseAudio
// in the program, a scripted fake in tests.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "voice/audio/sample_format.hpp"

namespace voice::audio {

enum class Direction { Input, Output };

enum class ErrorKind {
    DeviceBusy,
    Rerouted,
    DeviceNotAvailable,
    HostUnavailable,
    InvalidArgument,
    PermissionDenied,
    RealtimeRefused,
    ResourceExhausted,
    StreamInvalidated,
    UnsupportedConfig,
    UnsupportedOperation,
    Xrun,
    Backend,
    Other,
};

struct LayerError {
    ErrorKind kind = ErrorKind::Other;
    std::string text;
};

struct ConfigRange {
    uint16_t channels = 0;
    uint32_t min_rate = 0;
    uint32_t max_rate = 0;
    SampleFormat format = SampleFormat::F32;
};

struct StreamConfig {
    uint16_t channels = 0;
    uint32_t rate = 0;
    SampleFormat format = SampleFormat::F32;
    bool operator==(const StreamConfig&) const = default;
};

// One device as the layer knows it: its own stable name and a display name.
struct DeviceInfo {
    std::string name;
    std::string description;
};

// Interleaved samples in the stream's format: read for input, to be filled for output.
using DataCallback = std::function<void(void* samples, size_t count)>;
using ErrorCallback = std::function<void(const LayerError&)>;

class Stream {
public:
    virtual ~Stream() = default;  // stops the stream; no callback runs after it returns
    virtual std::expected<void, LayerError> start() = 0;
};

class DeviceLayer {
public:
    virtual ~DeviceLayer() = default;
    // Devices in enumeration order.
    virtual std::expected<std::vector<DeviceInfo>, LayerError> devices(Direction direction) = 0;
    virtual std::optional<DeviceInfo> default_device(Direction direction) = 0;
    virtual std::expected<std::vector<ConfigRange>, LayerError> supported(const DeviceInfo& device,
                                                                          Direction direction) = 0;
    virtual std::expected<StreamConfig, LayerError> default_config(const DeviceInfo& device, Direction direction) = 0;
    virtual std::expected<std::unique_ptr<Stream>, LayerError> build(const DeviceInfo& device, Direction direction,
                                                                     StreamConfig config, DataCallback data,
                                                                     ErrorCallback error) = 0;
};

// "pulse:" and the layer's device name.
std::string device_id_text(const DeviceInfo& device);
// The device with that id among those of the direction; none for an unparsable id.
std::optional<DeviceInfo> find_device(DeviceLayer& layer, std::string_view id, Direction direction);

}  // namespace voice::audio
