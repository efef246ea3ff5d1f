#pragma once
// The computer's sound for a share: every other program's playback on the
// default sink, recorded per playing stream from the sink's monitor (so our
// own playback stays out), mixed and handed on as 48 kHz stereo chunks.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "voice/video/worker.hpp"

namespace voice::screen {

inline constexpr size_t kSoundChunkValues = 9'600;  // 100 ms of 48 kHz stereo
// The mix waits this far behind its furthest stream for the others (10 ms).
inline constexpr size_t kSoundMixLag = 960;
inline constexpr char kSystemSoundUnavailable[] = "System sound capture is unavailable";
// How long starting waits for the sound server's answers.
inline constexpr std::chrono::microseconds kSystemSoundStartLimit = std::chrono::seconds(2);

using SoundSink = std::function<void(std::vector<float>)>;

// Sums the recorded streams sample by sample. Each stream writes from where
// it left off; values are handed on once every stream had its chance or the
// furthest one is the lag ahead (a silent stream holds nothing back).
class SoundMix {
public:
    explicit SoundMix(SoundSink sink) : sink_(std::move(sink)) {}

    void add(uint32_t stream, std::span<const float> values);
    void remove(uint32_t stream);

private:
    void emit(size_t until);

    SoundSink sink_;
    std::vector<float> pending_;                // values from the head on
    std::map<uint32_t, size_t> written_;        // each stream's end, relative to the head
};

class SystemSound {
public:
    // Records into `sink`, called on the sound thread with at most 9,600 interleaved values.
    static std::expected<std::unique_ptr<SystemSound>, std::string> start(SoundSink sink);
    ~SystemSound();
    SystemSound(const SystemSound&) = delete;
    SystemSound& operator=(const SystemSound&) = delete;

    struct State;

private:
    explicit SystemSound(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Hands chunks to the worker's sound channel under its current generation while the stream sends; a full
// channel drops them.
SoundSink worker_sound(std::shared_ptr<Worker> worker);

}  // namespace voice::screen
