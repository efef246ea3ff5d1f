#pragma once
// A scripted device layer and a manual clock for tests of the device thread
// and the microphone test: no sound system needed.

#include <functional>
#include <map>
#include <mutex>

#include "voice/audio/device_loop.hpp"

namespace voice::audio {

class FakeLayer final : public DeviceLayer {
public:
    struct Device {
        DeviceInfo info;
        std::vector<ConfigRange> ranges{{1, 8000, 192000, SampleFormat::F32}};
        StreamConfig default_config{1, 48000, SampleFormat::F32};
        std::optional<ErrorKind> build_fails;
        bool start_fails = false;
    };
    struct OpenStream {
        DeviceInfo device;
        Direction direction;
        StreamConfig config;
        DataCallback data;
        ErrorCallback error;
        bool started = false;
        bool alive = true;
    };

    void add(Direction dir, Device device) { devices_[static_cast<int>(dir)].push_back(std::move(device)); }
    Device* device(Direction dir, std::string_view name);
    void remove(Direction dir, std::string_view name);
    void set_default(Direction dir, std::optional<std::string> name) { defaults_[static_cast<int>(dir)] = name; }

    // Streams built so far, the released ones marked not alive.
    std::vector<std::shared_ptr<OpenStream>> streams(Direction dir);
    std::shared_ptr<OpenStream> live(Direction dir);
    size_t builds(Direction dir) { return streams(dir).size(); }
    // Build calls, refused ones included.
    size_t build_attempts(Direction dir) { return attempts_[static_cast<int>(dir)]; }

    std::expected<std::vector<DeviceInfo>, LayerError> devices(Direction direction) override;
    std::optional<DeviceInfo> default_device(Direction direction) override;
    std::expected<std::vector<ConfigRange>, LayerError> supported(const DeviceInfo& device,
                                                                  Direction direction) override;
    std::expected<StreamConfig, LayerError> default_config(const DeviceInfo& device, Direction direction) override;
    std::expected<std::unique_ptr<Stream>, LayerError> build(const DeviceInfo& device, Direction direction,
                                                             StreamConfig config, DataCallback data,
                                                             ErrorCallback error) override;

private:
    std::mutex mutex_;
    std::vector<Device> devices_[2];
    std::optional<std::string> defaults_[2];
    std::vector<std::shared_ptr<OpenStream>> streams_[2];
    size_t attempts_[2] = {0, 0};
};

// Sleeping advances the time at once and runs the hook, where a test drives
// the devices and decides when to stop.
class ManualClock final : public LoopClock {
public:
    Instant now() override { return now_; }
    void sleep(std::chrono::milliseconds duration) override {
        sleeps.push_back(duration);
        now_ += duration;
        if (on_sleep) on_sleep();
    }
    void wake() override {}

    std::function<void()> on_sleep;
    std::vector<std::chrono::milliseconds> sleeps;

private:
    Instant now_{std::chrono::hours(1)};
};

}  // namespace voice::audio
