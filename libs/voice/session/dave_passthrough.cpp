/*
 * Implements the Dave interface without any encryption: once passthrough is switched on, audio and
 * video frames are copied through unchanged, and before that the media calls return an error or
 * nothing. The object holds a list of connected users, seeded with the own user, and two flags
 * that set_passthrough_ready raises together. It has no group, so the group, transition and
 * waiting queries are constant false, and key_package and enter_sole_member_waiting fail.
 */
#include <algorithm>

#include "voice/dave/dave.hpp"
#include "voice/session/dave.hpp"

namespace voice::crypto {

namespace {

class PassthroughDave final : public Dave {
public:
    explicit PassthroughDave(uint64_t own) { users_.push_back(own); }

    bool media_ready() const override { return media_ready_; }
    bool sole_member_waiting() const override { return false; }
    bool passthrough() const override { return passthrough_; }
    bool pending_transition() const override { return false; }
    bool prepared_transition() const override { return false; }
    bool has_group() const override { return false; }
    bool ready() const override { return passthrough_; }
    size_t connected() const override { return users_.size(); }

    void set_passthrough_ready() override { passthrough_ = media_ready_ = true; }
    // ready() returns passthrough_ here, so both arguments carry the same flag and the result
    // hinges on whether passthrough was switched on.
    void set_media_ready() override { media_ready_ = dave::media_may_continue(passthrough_, ready()); }
    std::expected<std::vector<uint8_t>, std::string> key_package() override {
        return std::unexpected("DAVE end-to-end encryption is not available in this build");
    }
    bool contains(uint64_t user) const override { return std::ranges::find(users_, user) != users_.end(); }
    bool is_group_member(uint64_t) const override { return false; }
    // Adds the missing users and reports whether at least one was new. A duplicate inside the span
    // is caught too, since each push is visible to the next contains: with 1 connected, {1, 2, 2}
    // adds 2 once and returns true.
    std::expected<bool, std::string> connect(std::span<const uint64_t> users) override {
        bool changed = false;
        for (uint64_t user : users)
            if (!contains(user)) {
                users_.push_back(user);
                changed = true;
            }
        return changed;
    }
    std::expected<bool, std::string> disconnect(uint64_t user) override {
        return std::erase(users_, user) > 0;
    }
    std::expected<void, std::string> enter_sole_member_waiting() override {
        return std::unexpected("DAVE end-to-end encryption is not available in this build");
    }
    std::expected<std::vector<uint8_t>, std::string> encrypt_opus(std::span<const uint8_t> frame) override {
        if (!passthrough_) return std::unexpected("DAVE end-to-end encryption is not available in this build");
        return std::vector<uint8_t>(frame.begin(), frame.end());
    }
    std::expected<std::vector<uint8_t>, std::string> decrypt(uint64_t, MediaKind,
                                                                  std::span<const uint8_t> frame) override {
        if (!passthrough_) return std::unexpected("DAVE end-to-end encryption is not available in this build");
        return std::vector<uint8_t>(frame.begin(), frame.end());
    }

    std::expected<std::vector<uint8_t>, std::string> encrypt_h264(std::span<const uint8_t> frame) override {
        return encrypt_opus(frame);
    }
    std::optional<std::vector<uint8_t>> open_video(dave::VideoReceivers& receivers, uint64_t user,
                                                   std::span<const uint8_t> frame, bool force) override {
        if (!passthrough_ || user == 0) return std::nullopt;
        const bool keyframe = dave::h264_contains_idr(frame);
        // accept stands first in the condition, so the receivers see the keyframe flag of a forced
        // frame as well; force only overrides a refusal.
        if (!receivers.accept(user, keyframe) && !force) return std::nullopt;
        return std::vector<uint8_t>(frame.begin(), frame.end());
    }

private:
    std::vector<uint64_t> users_;
    bool passthrough_ = false;
    bool media_ready_ = false;
};

}  // namespace

std::unique_ptr<Dave> passthrough_dave(uint64_t own_user) { return std::make_unique<PassthroughDave>(own_user); }

}  // namespace voice::crypto
