#pragma once
// The call's end-to-end encryption state as the voice session sees it: the
// MLS-based DAVE state (mls_dave). Failures are texts for the user.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace voice::dave {
class Dave;
struct Identity;
class VideoReceivers;
}

namespace voice::crypto {

enum class MediaKind : uint8_t { audio = 0, video = 1 };

class Dave {
public:
    virtual ~Dave() = default;

    // Status the session reads.
    virtual bool media_ready() const = 0;
    virtual bool sole_member_waiting() const = 0;
    virtual bool passthrough() const = 0;
    virtual bool pending_transition() const = 0;
    virtual bool prepared_transition() const = 0;
    virtual bool has_group() const = 0;
    virtual bool ready() const = 0;
    virtual size_t connected() const = 0;

    // Media flows in the clear inside the transport encryption (a self-hosted server without DAVE).
    virtual void set_passthrough_ready() = 0;
    // After a participant change that left media ready: ready again while the keys still work
    // (passthrough, or a group that can encrypt media); off without a group.
    virtual void set_media_ready() = 0;
    virtual std::expected<std::vector<uint8_t>, std::string> key_package() = 0;
    virtual bool contains(uint64_t user) const = 0;
    virtual bool is_group_member(uint64_t user) const = 0;
    // Whether the set of connected users changed.
    virtual std::expected<bool, std::string> connect(std::span<const uint64_t> users) = 0;
    virtual std::expected<bool, std::string> disconnect(uint64_t user) = 0;
    virtual std::expected<void, std::string> enter_sole_member_waiting() = 0;
    virtual std::expected<std::vector<uint8_t>, std::string> encrypt_opus(std::span<const uint8_t> frame) = 0;
    virtual std::expected<std::vector<uint8_t>, std::string> decrypt(uint64_t user, MediaKind kind,
                                                                     std::span<const uint8_t> frame) = 0;
    virtual std::expected<std::vector<uint8_t>, std::string> encrypt_h264(std::span<const uint8_t> frame) = 0;
    // A received camera frame of `user` in the clear, or nothing to drop it. A failed decryption asks
    // `receivers` for a keyframe; a non-keyframe the receivers refuse is dropped unless `force`.
    virtual std::optional<std::vector<uint8_t>> open_video(dave::VideoReceivers& receivers, uint64_t user,
                                                           std::span<const uint8_t> frame, bool force) = 0;
    // Zeroes old-epoch keys whose retention ended; the media loop calls it now and then.
    virtual void expire_keys() {}
    // The MLS state the signalling handlers work on; null when the state has no group to negotiate.
    virtual dave::Dave* mls_state() { return nullptr; }
};

// The DAVE state of a call in `channel`, signing with `identity` (one of its own when null); null
// when it cannot be set up. Key retention runs on `now` (the session's clock).
std::unique_ptr<Dave> mls_dave(uint64_t own_user, uint64_t channel,
                               std::function<std::chrono::steady_clock::time_point()> now = {},
                               std::shared_ptr<const dave::Identity> identity = {});

}  // namespace voice::crypto
