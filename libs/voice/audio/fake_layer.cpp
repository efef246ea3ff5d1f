/*
 * Simulates audio devices in memory, keeping devices, default names and built streams per
 * direction. A build finds the device by name, stores the callbacks in a shared OpenStream and
 * returns a stream holding the same record. Starting or destroying that stream updates the record,
 * which stays listed, so a test can still inspect it after release.
 */
#include "voice/audio/fake_layer.hpp"

#include <algorithm>

namespace voice::audio {
namespace {

class FakeStream final : public Stream {
public:
    FakeStream(std::shared_ptr<FakeLayer::OpenStream> state, bool start_fails)
        : state_(std::move(state)), start_fails_(start_fails) {}
    ~FakeStream() override { state_->alive = false; }
    std::expected<void, LayerError> start() override {
        if (start_fails_) return std::unexpected(LayerError{ErrorKind::Backend, "start refused"});
        state_->started = true;
        return {};
    }

private:
    std::shared_ptr<FakeLayer::OpenStream> state_;
    bool start_fails_;
};

// Used as a subscript into two-element arrays, so Direction values must be 0 and 1.
int index(Direction dir) { return static_cast<int>(dir); }

}  // namespace

// Takes no lock, because supported, default_config and build call it with the non-recursive mutex_
// held. The pointer leads into the device vector, so adding or removing devices in that direction
// can invalidate it.
FakeLayer::Device* FakeLayer::device(Direction dir, std::string_view name) {
    for (auto& d : devices_[index(dir)])
        if (d.info.name == name) return &d;
    return nullptr;
}

void FakeLayer::remove(Direction dir, std::string_view name) {
    std::lock_guard lock(mutex_);
    // Streams already built stay alive, and a default naming this device then resolves to none.
    std::erase_if(devices_[index(dir)], [&](const Device& d) { return d.info.name == name; });
}

std::vector<std::shared_ptr<FakeLayer::OpenStream>> FakeLayer::streams(Direction dir) {
    std::lock_guard lock(mutex_);
    return streams_[index(dir)];
}

std::shared_ptr<FakeLayer::OpenStream> FakeLayer::live(Direction dir) {
    std::lock_guard lock(mutex_);
    // When several streams are alive, the earliest built one is returned.
    for (auto& s : streams_[index(dir)])
        if (s->alive) return s;
    return nullptr;
}

std::expected<std::vector<DeviceInfo>, LayerError> FakeLayer::devices(Direction dir) {
    std::lock_guard lock(mutex_);
    std::vector<DeviceInfo> out;
    for (auto& d : devices_[index(dir)]) out.push_back(d.info);
    return out;
}

std::optional<DeviceInfo> FakeLayer::default_device(Direction dir) {
    std::lock_guard lock(mutex_);
    auto& name = defaults_[index(dir)];
    if (!name) return std::nullopt;
    for (auto& d : devices_[index(dir)])
        if (d.info.name == *name) return d.info;
    return std::nullopt;
}

std::expected<std::vector<ConfigRange>, LayerError> FakeLayer::supported(const DeviceInfo& info, Direction dir) {
    std::lock_guard lock(mutex_);
    if (auto* d = device(dir, info.name)) return d->ranges;
    return std::unexpected(LayerError{ErrorKind::DeviceNotAvailable, "gone"});
}

std::expected<StreamConfig, LayerError> FakeLayer::default_config(const DeviceInfo& info, Direction dir) {
    std::lock_guard lock(mutex_);
    if (auto* d = device(dir, info.name)) return d->default_config;
    return std::unexpected(LayerError{ErrorKind::DeviceNotAvailable, "gone"});
}

std::expected<std::unique_ptr<Stream>, LayerError> FakeLayer::build(const DeviceInfo& info, Direction dir,
                                                                    StreamConfig config, DataCallback data,
                                                                    ErrorCallback error) {
    std::lock_guard lock(mutex_);
    // Counted before the checks, so a refused build raises build_attempts but not builds.
    ++attempts_[index(dir)];
    auto* d = device(dir, info.name);
    if (!d) return std::unexpected(LayerError{ErrorKind::DeviceNotAvailable, "gone"});
    if (d->build_fails) return std::unexpected(LayerError{*d->build_fails, "refused"});
    auto state = std::make_shared<OpenStream>(OpenStream{info, dir, config, std::move(data), std::move(error)});
    streams_[index(dir)].push_back(state);
    // start_fails is copied here, so changing the device later does not affect this stream.
    return std::make_unique<FakeStream>(state, d->start_fails);
}

}  // namespace voice::audio
