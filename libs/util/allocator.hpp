#pragma once
// The process allocator's collection and figures, where mimalloc is linked
// into the program; nothing elsewhere (sanitizer builds, tests).

#include <cstdint>
#include <optional>

namespace util::allocator {

// Frees what the allocator holds back: the calling thread's free pages, and
// with `force` every thread's and the abandoned ones too.
void collect(bool force);

// What the allocator has taken from the system, in bytes.
struct Figures {
    std::uint64_t resident = 0, peak_resident = 0;
    std::uint64_t committed = 0, peak_committed = 0;
};

// None where mimalloc is not the program's allocator.
std::optional<Figures> figures();

// Counts the account snapshots written: each one built and freed a large
// document, so the next trim of any thread collects fully.
void note_snapshot_written();
std::uint64_t snapshots_written();

// mimalloc's option number of the delay before freed pages go back to the
// system (decommit delay; purge delay from mimalloc 2.1 on).
inline constexpr int kFreedPagesDelayOption = 15;

// While the graphics driver starts it frees blocks and allocates new ones of
// the same sizes again and again; a freed page handed back at once (the
// program's setting) is faulted in and cleared again by the next block.
// `hold` keeps freed pages for mimalloc's own default delay, so they are used
// again; false hands them back at once again.
void hold_freed_pages(bool hold);

// The GL driver frees the blocks of each frame's scene as the frame ends and
// takes as many again in the next; a page handed back at once is faulted in
// and cleared again (about 1,200 a frame of nine cameras). While frames show
// videos freed pages are held a quarter of a second, longer than between two
// pictures of a video of four a second and up; the first frame that shows
// none puts the delay back as it was and hands back what this thread holds.
// The allocator's option and collection calls, none where mimalloc is not linked.
struct OptionCalls {
    long (*get)(int option) = nullptr;
    void (*set)(int option, long value) = nullptr;
    void (*collect)(bool force) = nullptr;
};
OptionCalls mimalloc_option_calls();

class VideoFramePages {
public:
    static constexpr long kHoldMs = 250;

    explicit VideoFramePages(OptionCalls calls = mimalloc_option_calls()) : calls_(calls) {}
    ~VideoFramePages() { frame(false); }
    VideoFramePages(const VideoFramePages&) = delete;
    VideoFramePages& operator=(const VideoFramePages&) = delete;

    // Called by the thread that paints, before each frame is painted.
    void frame(bool shows_video);

private:
    OptionCalls calls_;
    std::optional<long> delay_before_;  // set while holding
};

}  // namespace util::allocator
