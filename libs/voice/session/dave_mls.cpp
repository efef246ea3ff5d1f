/*
 * Adapts the MLS-based dave::Dave to the interface the voice session uses. mls_dave creates the
 * state and moves it into an MlsDave, whose methods forward to it and reduce its richer answers to
 * flags, counts and plain frames. Signalling code reaches the same state directly through
 * mls_state, so both paths act on one object.
 */
#include "voice/dave/dave.hpp"
#include "voice/session/dave.hpp"

namespace voice::crypto {

namespace {

// The session's view of the call's MLS-based DAVE state.
class MlsDave final : public Dave {
public:
    // Takes the state over by move; the adapter is its sole owner from then on.
    explicit MlsDave(dave::Dave state) : state_(std::move(state)) {}

    bool media_ready() const override { return state_.media_ready(); }
    bool sole_member_waiting() const override { return state_.sole_member_waiting(); }
    bool passthrough() const override { return state_.passthrough(); }
    // The session only learns whether a transition exists; its details stay behind mls_state.
    bool pending_transition() const override { return state_.pending_transition().has_value(); }
    bool prepared_transition() const override { return state_.prepared_transition().has_value(); }
    bool has_group() const override { return state_.session().has_group(); }
    bool ready() const override { return state_.session_ready(); }
    size_t connected() const override { return state_.connected_participants().size(); }

    void set_passthrough_ready() override {
        state_.enter_passthrough();
    }
    void set_media_ready() override { state_.set_media_ready(); }
    std::expected<std::vector<uint8_t>, std::string> key_package() override { return state_.key_package(); }
    bool contains(uint64_t user) const override { return state_.contains(user); }
    bool is_group_member(uint64_t user) const override { return state_.is_group_member(user); }
    std::expected<bool, std::string> connect(std::span<const uint64_t> users) override {
        return state_.connect(users);
    }
    std::expected<bool, std::string> disconnect(uint64_t user) override { return state_.disconnect(user); }
    std::expected<void, std::string> enter_sole_member_waiting() override {
        return state_.enter_sole_member_waiting();
    }
    std::expected<std::vector<uint8_t>, std::string> encrypt_opus(std::span<const uint8_t> frame) override {
        return state_.encrypt_opus(frame);
    }
    std::expected<std::vector<uint8_t>, std::string> decrypt(uint64_t user, MediaKind kind,
                                                             std::span<const uint8_t> frame) override {
        // The two enums are separate types, so the kind is mapped by name, not cast; whatever is
        // not audio is treated as video.
        return state_.decrypt(user, kind == MediaKind::audio ? dave::MediaType::audio : dave::MediaType::video, frame);
    }
    std::expected<std::vector<uint8_t>, std::string> encrypt_h264(std::span<const uint8_t> frame) override {
        return state_.encrypt_h264(frame);
    }
    std::optional<std::vector<uint8_t>> open_video(dave::VideoReceivers& receivers, uint64_t user,
                                                   std::span<const uint8_t> frame, bool force) override {
        // The receivers and the state go in together, since one call both decrypts and decides
        // whether the frame is dropped. An empty result means dropped, not an error to report.
        auto opened = dave::decrypt_video_frame(receivers, state_, user, frame, force);
        if (!opened) return std::nullopt;
        return std::move(opened->frame);
    }
    void expire_keys() override { state_.expire_keys(); }
    // Points into this object, so it must not be used after the adapter is destroyed; never null
    // here, unlike the base class's default.
    dave::Dave* mls_state() override { return &state_; }

private:
    dave::Dave state_;
};

}  // namespace

std::unique_ptr<Dave> mls_dave(uint64_t own_user, uint64_t channel,
                               std::function<std::chrono::steady_clock::time_point()> now,
                               std::shared_ptr<const dave::Identity> identity) {
    // A call normally passes the identity its streams also sign with; a null one is replaced by a
    // fresh identity, which then belongs to this state alone.
    auto state = dave::Dave::with_identity(own_user, channel, identity ? std::move(identity) : dave::Identity::generate());
    // The caller gets no error text, only null, and has to test for it.
    if (!state) return nullptr;
    // An empty function is not passed on, so the state keeps the clock it was created with. The
    // clock is set before the state moves into the adapter.
    if (now) state->set_clock(std::move(now));
    return std::make_unique<MlsDave>(std::move(*state));
}

}  // namespace voice::crypto
