#pragma once

// A call's DAVE state: who may be in the MLS group, checks on every proposal,
// commit and welcome the voice server relays, the client's replies, the key
// transition budget, and media frame encryption.

#include "voice/dave/session.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace voice::dave {

// The call's signing identity, shared read-only with the call handle.
struct Identity {
    P256Key signing_key;
    static std::shared_ptr<const Identity> generate() { return std::make_shared<const Identity>(Identity{P256Key::generate()}); }
};

template <class T>
using Outcome = std::expected<T, std::string>;

inline constexpr std::size_t kMaxParticipants = 128;
inline constexpr std::size_t kMaxSignalingPayload = 65536;
inline constexpr std::size_t kMaxProposalMessages = 256;
inline constexpr std::uint16_t kTransitionBudget = 1024;

enum class GroupMessageKind : std::uint8_t { commit = 29, welcome = 30 };

// Whether media that was ready before a participant joined or left may go on:
// without DAVE (passthrough), or while the group's keys can encrypt media.
// With no group it stays off until a transition executes.
constexpr bool media_may_continue(bool passthrough, bool session_ready) { return passthrough || session_ready; }

class Dave {
public:
    static Outcome<Dave> with_identity(std::uint64_t own_user_id, std::uint64_t channel_id,
                                       std::shared_ptr<const Identity> identity);

    Outcome<std::vector<std::uint8_t>> key_package();
    Outcome<void> set_external_sender(ByteView package);
    Outcome<bool> connect(std::span<const std::uint64_t> user_ids);
    Outcome<bool> disconnect(std::uint64_t user_id);
    bool contains(std::uint64_t user_id) const;
    bool is_group_member(std::uint64_t user_id) const;
    Outcome<std::optional<std::vector<std::uint8_t>>> proposals(ByteView payload);
    Outcome<std::uint16_t> group_changed(GroupMessageKind kind, ByteView payload);
    Outcome<void> execute(std::uint16_t transition_id);
    Outcome<void> reinitialize();
    Outcome<void> enter_sole_member_waiting();

    Outcome<std::vector<std::uint8_t>> encrypt_opus(ByteView frame);
    // An access unit of more NAL units than a frame trailer can describe
    // comes back empty: it cannot be sent encrypted, and the caller drops it.
    Outcome<std::vector<std::uint8_t>> encrypt_h264(ByteView frame);
    Outcome<std::vector<std::uint8_t>> decrypt(std::uint64_t user_id, MediaType media, ByteView frame);

    // For the media loop's periodic tick: old-epoch keys are zeroed once retention ends.
    void expire_keys() { session_.expire_keys(now_()); }

    std::optional<std::string> check_group() const;
    void retain_participants();

    // What the voice session reads and sets.
    bool passthrough() const { return passthrough_; }
    void set_passthrough(bool on) { passthrough_ = on; }
    // The server does without end-to-end encryption: media flows as it is, with no transition to wait for.
    void enter_passthrough() {
        passthrough_ = true;
        media_ready_ = true;
        sole_member_waiting_ = false;
        pending_.reset();
        prepared_.reset();
    }
    bool media_ready() const { return media_ready_; }
    void clear_media_ready() { media_ready_ = false; }
    // Media ready again after a participant change (or, in passthrough, from the start).
    void set_media_ready() { media_ready_ = media_may_continue(passthrough_, session_.ready()); }
    bool sole_member_waiting() const { return sole_member_waiting_; }
    void set_prepared_transition(std::uint16_t id) { prepared_ = id; }
    void clear_prepared_transition() { prepared_.reset(); }
    std::optional<std::uint16_t> prepared_transition() const { return prepared_; }
    std::optional<std::uint16_t> pending_transition() const { return pending_; }
    std::uint8_t recovery_count() const { return recovery_count_; }
    void set_recovery_count(std::uint8_t count) { recovery_count_ = count; }
    std::uint16_t transition_count() const { return transition_count_; }
    bool session_ready() const { return session_.ready(); }
    bool others_connected() const;
    const std::vector<std::uint64_t>& known_participants() const { return known_; }
    const std::vector<std::uint64_t>& connected_participants() const { return connected_; }
    const Session& session() const { return session_; }
    // The voice session (and tests) drive time through this; frames of an old epoch are served for a while after a transition.
    void set_clock(std::function<Clock::time_point()> now) { now_ = std::move(now); }

private:
    Dave(Session session, std::uint64_t own, std::uint64_t channel, std::shared_ptr<const Identity> identity);
    Outcome<void> charge_transition();
    Outcome<void> precheck_append(ByteView rest) const;

    Session session_;
    std::shared_ptr<const Identity> identity_;
    std::uint64_t own_user_id_;
    std::uint64_t channel_id_;
    std::vector<std::uint64_t> known_;
    std::vector<std::uint64_t> connected_;
    std::optional<Bytes> proposed_commit_;
    std::optional<std::uint16_t> pending_;
    std::optional<std::uint16_t> prepared_;
    std::uint16_t transition_count_ = 0;
    bool sole_member_waiting_ = false;
    bool media_ready_ = false;
    bool passthrough_ = false;
    std::uint8_t recovery_count_ = 0;
    std::function<Clock::time_point()> now_ = [] { return Clock::now(); };
};

// What the camera and stream receive paths supply to open a video frame.
class VideoReceivers {
public:
    virtual ~VideoReceivers() = default;
    virtual void require_keyframe(std::uint64_t user_id) = 0;
    virtual bool accept(std::uint64_t user_id, bool keyframe) = 0;
};

struct OpenedVideoFrame {
    std::vector<std::uint8_t> frame;
    std::uint64_t user_id;
    bool keyframe;
};

// True when an H.264 access unit (Annex B) holds an IDR slice.
bool h264_contains_idr(ByteView frame);

std::optional<OpenedVideoFrame> decrypt_video_frame(VideoReceivers& receivers, Dave& dave, std::uint64_t user_id,
                                                    ByteView frame, bool force,
                                                    const std::function<bool(ByteView)>& contains_idr = h264_contains_idr);

}  // namespace voice::dave
