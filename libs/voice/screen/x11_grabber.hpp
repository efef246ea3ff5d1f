#pragma once
// A share's pictures of one X source, grabbed over and over on one
// connection: through a shared-memory segment (MIT-SHM) kept while the size
// allows, from a window's own off-screen pixmap (Composite) so that windows
// above it do not show; plain image requests where an extension is missing.

#include <cstdint>
#include <memory>
#include <optional>

#include "voice/screen/x11_snapshot.hpp"

namespace voice::screen::x11 {

class Grabber {
public:
    Grabber(std::shared_ptr<xcb_connection_t> connection, SourceKind kind, uint32_t number, bool cursor);
    ~Grabber();
    Grabber(const Grabber&) = delete;
    Grabber& operator=(const Grabber&) = delete;

    // The source's picture now; nothing when it is gone or cannot be read.
    std::optional<RawFrame> grab();

    bool shared_memory() const { return shm_; }
    bool composited() const { return composite_; }

private:
    std::optional<RawFrame> read(const Area& area);
    bool ensure_segment(size_t bytes);
    void release_segment();

    std::shared_ptr<xcb_connection_t> connection_;
    SourceKind kind_;
    uint32_t number_;
    bool cursor_;
    bool shm_ = false;
    bool composite_ = false;
    uint32_t segment_ = 0;  // the server's id of the attached segment
    uint8_t* memory_ = nullptr;
    size_t capacity_ = 0;
};

}  // namespace voice::screen::x11
