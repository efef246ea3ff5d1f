#pragma once
// The animation player: the table of animations by key, the choice of the
// frame to draw now on the shared clock with a redraw at the next change (on
// a 33 ms grid), the 100 ms wait before an image seen in passing is loaded,
// two decode threads ("kestrava-anim-0/1", started with the first animation
// queued), the 12 MiB budget that reduces
// idle or least recently shown animations to their first frame, and the
// frame loader that hands frame URIs to the texture stage.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

#include "media/animation.hpp"
#include "media/loader.hpp"

namespace kestrava::net_images {
class DecodeQueue;
}

namespace kestrava::video {

inline constexpr uint64_t kAnimationBudgetBytes = 12u << 20;
inline constexpr long long kIdleStillSeconds = 10;
inline constexpr auto kOnScreenWindow = std::chrono::milliseconds(250);
inline constexpr auto kFirstSightWait = std::chrono::milliseconds(100);
inline constexpr uint64_t kFrameGridMs = 33;

struct Waiting {
    uint64_t pass = 0;
    media::Instant start;
    // The last fetch of its bytes failed with this; it is asked for again while wanted.
    std::optional<std::string> fetch_error;
};
struct Loading {};
struct Ready {
    std::shared_ptr<Animation> animation;
    media::Instant last_used;
};
struct Still {
    std::shared_ptr<Animation> animation;
    bool reload = false;
};
struct Failed {
    std::string message;
};
using AnimEntry = std::variant<Waiting, Loading, Ready, Still, Failed>;

struct AnimationTable {
    explicit AnimationTable(media::Clock clock) : clock(std::move(clock)) {}
    media::Clock clock;
    std::mutex mutex;
    std::unordered_map<std::string, AnimEntry> entries;
};

// What the player needs of the GUI toolkit each frame.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    // The toolkit's cumulative pass number.
    virtual uint64_t pass() const = 0;
    // The frame's input time in seconds.
    virtual double input_time() const = 0;
    virtual float predicted_frame_time() const = 0;
    virtual void request_redraw_after(double seconds) = 0;
};

enum class PlayMode : uint8_t { until_end = 0, at_position = 1, looping = 2 };

// When the frame on screen ends at `end_ms`: the delay in ms until the redraw, on the 33 ms grid.
uint64_t redraw_delay_ms(uint64_t now_ms, uint64_t end_ms);

// Reduces animations over the budget; runs on the installed table, if any.
void enforce_budget();
void enforce_budget_on(AnimationTable& table);

struct PlayerConfig {
    media::Clock clock = media::steady_clock();
    std::function<void()> repaint = [] {};
    // Frees an image's encoded bytes after decoding (the bytes cache).
    std::function<void(std::string_view url)> release_bytes = [](std::string_view) {};
    std::function<void()> after_job;
    std::size_t threads = 2;
};

class VideoLoader;

class Player {
public:
    // Creates the table and adds the frame loader to the registry; the decode
    // threads start with the first animation queued.
    Player(media::Registry& registry, PlayerConfig config);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The frame URI to draw now, or none (draw the still picture).
    std::optional<std::string> animated_frame(FrameClock& clock, std::string_view uri, bool animate,
                                              uint64_t position_ms = 0, PlayMode mode = PlayMode::looping);
    bool is_requested(std::string_view uri);
    bool has_failed(std::string_view uri);

    const std::shared_ptr<AnimationTable>& table() const { return table_; }
    // Decodes one queued job on the calling thread (tests without the threads).
    bool decode_one_queued();

private:
    std::optional<std::string> choose_frame(FrameClock& clock, const std::string& key, const Animation& animation,
                                            bool animate, uint64_t position_ms, PlayMode mode);
    void reload(const std::string& key);
    void start_threads();

    media::Registry& registry_;
    PlayerConfig config_;
    std::shared_ptr<AnimationTable> table_;
    std::shared_ptr<net_images::DecodeQueue> queue_;
    std::shared_ptr<VideoLoader> loader_;
    std::vector<std::thread> threads_;
};

// The image loader of frame URIs ("<key>#vframe=<n>").
class VideoLoader final : public media::ImageLoader {
public:
    VideoLoader(std::shared_ptr<AnimationTable> table, std::shared_ptr<net_images::DecodeQueue> queue)
        : table_(std::move(table)), queue_(std::move(queue)) {}

    std::string_view id() const override { return "kestrava::video::VideoLoader"; }
    media::ImagePoll load(media::Registry& registry, std::string_view uri) override;
    void forget(std::string_view uri) override;
    void forget_all() override;
    std::size_t byte_size() const override;

private:
    std::shared_ptr<AnimationTable> table_;
    std::shared_ptr<net_images::DecodeQueue> queue_;
};

// One decode job of the animation threads: decode, store if still wanted, budget, release.
void decode_animation_job(AnimationTable& table, std::string key, media::SharedBytes bytes, const PlayerConfig& config);

}  // namespace kestrava::video
