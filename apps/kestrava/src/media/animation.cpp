/*
 * Holds decoded animations compactly and assembles them. AnimationBuilder keeps small frames as
 * plain images; larger ones become Yuv and go to a FrameStore, which compresses them with LZ4,
 * mostly as differences from the frame before, into one ByteArea. Reading back therefore runs
 * forward from a key frame, and a cursor remembers the last frame so that playback in order stays
 * cheap. finish thins the frames to the budget and freezes the store. Builders share the
 * decoding_bytes counter, which each must leave as it found it.
 */
#include "media/animation.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <lz4.h>
#include <sys/mman.h>

#include "media/animation_player.hpp"

namespace kestrava::video {
namespace {

uint8_t clamp_byte(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// Turns MAP_FAILED into null so that append can fall back to the heap. Pages take up memory only
// once written, so generous capacities cost little.
uint8_t* map_anonymous(size_t bytes) {
    void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return at == MAP_FAILED ? nullptr : static_cast<uint8_t*>(at);
}

}  // namespace

std::atomic<uint64_t>& decoding_bytes() {
    static std::atomic<uint64_t> bytes{0};
    return bytes;
}

// Lays out full-size luma, two quarter-size chroma planes and, only if some pixel is not opaque, a
// full-size alpha plane. A 5×3 image has 3×2 chroma planes: 15 + 12 = 27 bytes, or 42 with alpha.
// from_yuv tells the two cases apart by that length alone.
Yuv to_yuv(const ColorImage& image) {
    const size_t w = image.size[0], h = image.size[1];
    const size_t cw = (w + 1) / 2, ch = (h + 1) / 2;
    const uint8_t* px = image.rgba.data();
    bool alpha = false;
    for (size_t i = 3; i < w * h * 4; i += 4) alpha = alpha || px[i] != 255;
    Yuv out{std::vector<uint8_t>(w * h + 2 * cw * ch + (alpha ? w * h : 0)), w, h};
    uint8_t* y_plane = out.bytes.data();
    uint8_t* u_plane = y_plane + w * h;
    uint8_t* v_plane = u_plane + cw * ch;
    for (size_t i = 0; i < w * h; ++i)
        y_plane[i] = static_cast<uint8_t>((77 * px[i * 4] + 150 * px[i * 4 + 1] + 29 * px[i * 4 + 2]) >> 8);
    for (size_t j = 0; j < ch; ++j)
        for (size_t i = 0; i < cw; ++i) {
            int r = 0, g = 0, b = 0, n = 0;
            // At an odd right or bottom edge the block has fewer than four pixels, so the average
            // divides by n.
            for (size_t y = 2 * j; y < std::min(2 * j + 2, h); ++y)
                for (size_t x = 2 * i; x < std::min(2 * i + 2, w); ++x) {
                    const uint8_t* p = px + (y * w + x) * 4;
                    r += p[0], g += p[1], b += p[2], ++n;
                }
            r /= n, g /= n, b /= n;
            u_plane[j * cw + i] = clamp_byte(((128 * b - 43 * r - 85 * g) >> 8) + 128);
            v_plane[j * cw + i] = clamp_byte(((128 * r - 107 * g - 21 * b) >> 8) + 128);
        }
    if (alpha) {
        uint8_t* a_plane = v_plane + cw * ch;
        for (size_t i = 0; i < w * h; ++i) a_plane[i] = px[i * 4 + 3];
    }
    return out;
}

// The round trip loses a little: red (255, 0, 0) is stored as 76, 85, 255 and returns as (254, 0,
// 0). Colours are capped at alpha because premultiplied values may not exceed it, which averaged
// chroma could otherwise cause.
ColorImage from_yuv(const Yuv& frame) {
    const size_t w = frame.width, h = frame.height;
    const size_t cw = (w + 1) / 2, ch = (h + 1) / 2;
    ColorImage image{{w, h}, std::vector<uint8_t>(w * h * 4)};
    const size_t plain = w * h + 2 * cw * ch;
    if (frame.bytes.size() < plain) return image;  // transparent: cannot come from a store
    const uint8_t* y_plane = frame.bytes.data();
    const uint8_t* u_plane = y_plane + w * h;
    const uint8_t* v_plane = u_plane + cw * ch;
    const uint8_t* a_plane = frame.bytes.size() >= plain + w * h ? v_plane + cw * ch : nullptr;
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x) {
            const int luma = y_plane[y * w + x];
            const int cb = u_plane[(y / 2) * cw + x / 2] - 128;
            const int cr = v_plane[(y / 2) * cw + x / 2] - 128;
            uint8_t* p = image.rgba.data() + (y * w + x) * 4;
            const int alpha = a_plane ? a_plane[y * w + x] : 255;
            p[0] = static_cast<uint8_t>(std::min(int(clamp_byte(luma + ((359 * cr) >> 8))), alpha));
            p[1] = static_cast<uint8_t>(std::min(int(clamp_byte(luma - ((183 * cr + 88 * cb) >> 8))), alpha));
            p[2] = static_cast<uint8_t>(std::min(int(clamp_byte(luma + ((454 * cb) >> 8))), alpha));
            p[3] = static_cast<uint8_t>(alpha);
        }
    return image;
}

// ---- ByteArea

ByteArea::~ByteArea() { release(); }

ByteArea::ByteArea(ByteArea&& other) noexcept
    : heap_(std::move(other.heap_)),
      mapped_(std::exchange(other.mapped_, nullptr)),
      mapped_used_(std::exchange(other.mapped_used_, 0)),
      mapped_capacity_(std::exchange(other.mapped_capacity_, 0)) {}

ByteArea& ByteArea::operator=(ByteArea&& other) noexcept {
    // Without this check, self-assignment would unmap the very bytes it is about to keep.
    if (this != &other) {
        release();
        heap_ = std::move(other.heap_);
        mapped_ = std::exchange(other.mapped_, nullptr);
        mapped_used_ = std::exchange(other.mapped_used_, 0);
        mapped_capacity_ = std::exchange(other.mapped_capacity_, 0);
    }
    return *this;
}

void ByteArea::release() {
    if (mapped_) ::munmap(mapped_, mapped_capacity_);
    mapped_ = nullptr;
    mapped_used_ = mapped_capacity_ = 0;
}

// The bytes live either in heap_ or in one mapping, never in both. They move to a mapping when the
// total reaches kHeapAreaLimit, and return to the heap if a larger mapping cannot be had. Growth
// at least doubles the mapping, so copying stays rare. Old memory may be freed before block is
// copied, so block must not point into this area.
void ByteArea::append(const uint8_t* block, size_t length) {
    const size_t needed = used() + length;
    if (!mapped_) {
        if (needed >= kHeapAreaLimit) {
            const size_t capacity = std::max(needed, kFirstMappingBytes);
            if (uint8_t* mapping = map_anonymous(capacity)) {
                if (!heap_.empty()) std::memcpy(mapping, heap_.data(), heap_.size());
                mapped_used_ = heap_.size();
                mapped_ = mapping;
                mapped_capacity_ = capacity;
                // Swapping with an empty vector gives the heap memory back, which clear() would
                // not.
                std::vector<uint8_t>().swap(heap_);
            }
        }
        if (!mapped_) {
            heap_.insert(heap_.end(), block, block + length);
            return;
        }
    } else if (mapped_capacity_ < needed) {
        const size_t capacity = std::max(needed, 2 * mapped_capacity_);
        if (uint8_t* mapping = map_anonymous(capacity)) {
            std::memcpy(mapping, mapped_, mapped_used_);
            ::munmap(mapped_, mapped_capacity_);
            mapped_ = mapping;
            mapped_capacity_ = capacity;
        } else {
            std::vector<uint8_t> heap(mapped_, mapped_ + mapped_used_);
            release();
            heap_ = std::move(heap);
            heap_.insert(heap_.end(), block, block + length);
            return;
        }
    }
    if (mapped_used_ + length > mapped_capacity_) throw std::logic_error("a mapping grew past its room");
    std::memcpy(mapped_ + mapped_used_, block, length);
    mapped_used_ += length;
}

// ---- FrameStore

FrameStore::FrameStore(FrameStore&& other) noexcept
    : area_(std::move(other.area_)), entries_(std::move(other.entries_)), cursor_(std::move(other.cursor_)) {}

// The mutex stays with its object and is not taken, so no other thread may use either store during
// a move.
FrameStore& FrameStore::operator=(FrameStore&& other) noexcept {
    area_ = std::move(other.area_);
    entries_ = std::move(other.entries_);
    cursor_ = std::move(other.cursor_);
    return *this;
}

// Stores a difference only if the cursor holds the frame directly before, with equal dimensions
// and byte count; every kKeyFrameEvery-th frame is stored whole to bound the way back. The first
// frame is always whole. If a rebuild has moved the cursor elsewhere, the next push is whole too.
void FrameStore::push(Yuv frame) {
    const size_t n = entries_.size();
    std::lock_guard lock(cursor_mutex_);
    const bool delta = cursor_.frame && n % kKeyFrameEvery != 0 && cursor_.index + 1 == n &&
                       cursor_.frame->width == frame.width && cursor_.frame->height == frame.height &&
                       cursor_.frame->bytes.size() == frame.bytes.size();
    std::vector<uint8_t> payload;
    const std::vector<uint8_t>* source = &frame.bytes;
    if (delta) {
        // Differences wrap modulo 256: 3 after 250 is stored as 9, and decode gets 250 + 9 = 259,
        // which is 3 again. Unchanged areas become runs of zeros, which LZ4 packs well.
        payload.resize(frame.bytes.size());
        for (size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<uint8_t>(frame.bytes[i] - cursor_.frame->bytes[i]);
        source = &payload;
    }
    std::vector<char> block(static_cast<size_t>(LZ4_compressBound(static_cast<int>(source->size()))));
    const int compressed = LZ4_compress_default(reinterpret_cast<const char*>(source->data()), block.data(),
                                                static_cast<int>(source->size()), static_cast<int>(block.size()));
    const uint64_t offset = area_.used();
    area_.append(reinterpret_cast<const uint8_t*>(block.data()), static_cast<size_t>(compressed));
    // An offset, not a pointer, because append may move the area.
    entries_.push_back({frame.width, frame.height, offset, static_cast<uint64_t>(compressed), frame.bytes.size(), delta});
    cursor_.index = n;
    cursor_.frame = std::move(frame);
}

// For a difference entry, previous must be frame i - 1; its buffer is updated in place and
// returned. Takes no lock, as rebuild already holds cursor_mutex_ when calling it.
Yuv FrameStore::decode(size_t i, std::optional<Yuv> previous) const {
    const FrameEntry& e = entries_[i];
    std::vector<uint8_t> raw(e.raw, 0);
    ++decompressions_;
    // A block that does not decompress cannot come from this store: its frame stays empty.
    LZ4_decompress_safe(reinterpret_cast<const char*>(area_.data() + e.offset), reinterpret_cast<char*>(raw.data()),
                        static_cast<int>(e.compressed), static_cast<int>(e.raw));
    if (e.delta && previous && previous->bytes.size() == raw.size()) {
        for (size_t k = 0; k < raw.size(); ++k) previous->bytes[k] = static_cast<uint8_t>(previous->bytes[k] + raw[k]);
        return std::move(*previous);
    }
    return Yuv{std::move(raw), e.width, e.height};
}

// With the key frame at 0 and the cursor at 5, frame 7 needs only 6 and 7 decoded, but frame 3
// starts over from 0. The store must not be empty, or the size() - 1 below wraps.
Yuv FrameStore::rebuild(size_t t) const {
    std::lock_guard lock(cursor_mutex_);
    t = std::min(t, entries_.size() - 1);
    size_t key = t;
    while (key > 0 && entries_[key].delta) --key;
    std::optional<Yuv> current;
    size_t at;
    if (cursor_.frame && cursor_.index >= key && cursor_.index <= t) {
        at = cursor_.index;
        current = cursor_.index == t ? std::move(cursor_.frame) : std::optional<Yuv>(*cursor_.frame);
    } else {
        at = key;
        current = decode(key, std::nullopt);
    }
    while (at < t) current = decode(++at, std::move(current));
    cursor_.index = t;
    cursor_.frame = *current;
    return std::move(*current);
}

uint64_t FrameStore::byte_size() const {
    std::lock_guard lock(cursor_mutex_);
    return area_.used() + (cursor_.frame ? cursor_.frame->bytes.size() : 0);
}

// Drops the cursor's uncompressed frame as well; the first rebuild afterwards starts from a key
// frame.
void FrameStore::freeze() {
    area_.shrink();
    entries_.shrink_to_fit();
    std::lock_guard lock(cursor_mutex_);
    cursor_ = {};
}

// ---- Animation

SharedFrame Animation::frame(uint64_t n) const {
    if (store.count() > 0) return std::make_shared<const ColorImage>(from_yuv(store.rebuild(static_cast<size_t>(
                                   std::min<uint64_t>(n, store.count() - 1)))));
    if (frames.empty()) return nullptr;
    return frames[static_cast<size_t>(std::min<uint64_t>(n, frames.size() - 1))];
}

std::shared_ptr<Animation> Animation::still() const {
    auto reduced = std::make_shared<Animation>();
    if (store.count() > 0) {
        // Passes the Yuv frame on directly, so no second colour conversion adds loss.
        reduced->store.push(store.rebuild(0));
        reduced->store.freeze();
    } else if (!frames.empty()) {
        reduced->frames.push_back(frames.front());
    }
    reduced->times = {0};
    return reduced;
}

uint64_t Animation::byte_size() const {
    uint64_t total = store.byte_size();
    for (const auto& frame : frames) total += frame->size[0] * frame->size[1] * 4;
    return total;
}

// ---- AnimationBuilder

AnimationBuilder::~AnimationBuilder() { decoding_bytes() -= accounted_; }

// A skipped frame's delay goes to the last kept one: with delays of 40, 40 and 40 and only the
// first kept, that one ends up with 120.
void AnimationBuilder::push(ColorImage image, uint64_t delay_ms) {
    if (!keeps_next()) {
        ++counter_;
        if (!stored_delays_.empty()) stored_delays_.back() += delay_ms;
        else if (!memory_frames_.empty()) memory_frames_.back().second += delay_ms;
        return;
    }
    ++counter_;
    if (image.size[0] * image.size[1] < kStoredFromPixels) {
        memory_frames_.emplace_back(std::make_shared<const ColorImage>(std::move(image)), delay_ms);
        return;
    }
    store_.push(to_yuv(image));
    stored_delays_.push_back(delay_ms);
    account();
}

void AnimationBuilder::account() {
    const uint64_t size = store_.byte_size();
    if (size <= accounted_) return;
    decoding_bytes() += size - accounted_;
    const uint64_t old = std::exchange(accounted_, size);
    // The XOR reaches 2^18 only when the size crosses a multiple of 262144, so the budget is
    // enforced then and not on each push: 250000 to 270000 triggers it, 270000 to 300000 does not.
    if ((old ^ size) >= (1u << 18)) enforce_budget();
}

// Keeps the first frame of each group of c and the end time of the group. Seven frames of 10 ms
// with budget 3 give c = 3: frames 0, 3 and 6 with end times 30, 60 and 70. The last index always
// closes a group, so frames and times match in number.
std::expected<std::shared_ptr<Animation>, std::string> AnimationBuilder::finish(uint64_t budget) {
    const size_t in_memory = memory_frames_.size();
    const size_t total = in_memory + store_.count();
    if (total == 0) return std::unexpected("no frames");
    const uint64_t c = std::max<uint64_t>(1, (total + budget - 1) / std::max<uint64_t>(budget, 1));
    auto animation = std::make_shared<Animation>();
    uint64_t running = 0;
    for (size_t i = 0; i < total; ++i) {
        running += i < in_memory ? memory_frames_[i].second : stored_delays_[i - in_memory];
        if (i % c == c - 1 || i == total - 1) animation->times.push_back(running);
        if (i < in_memory && i % c == 0) animation->frames.push_back(std::move(memory_frames_[i].first));
    }
    if (store_.count() > 0 && c > 1) {
        std::optional<Yuv> previous;
        for (size_t j = 0; j < store_.count(); ++j) {
            // Frames left out are decoded too, since the next difference builds on them. The kept
            // ones are pushed afresh because their neighbours, and so their differences, have
            // changed.
            previous = store_.decode(j, std::move(previous));
            if ((in_memory + j) % c == 0) animation->store.push(*previous);
        }
    } else if (store_.count() > 0) {
        animation->store = std::move(store_);
    }
    animation->store.freeze();
    // Zeroing accounted_ keeps the destructor from subtracting the same bytes again.
    decoding_bytes() -= std::exchange(accounted_, 0);
    return animation;
}

}  // namespace kestrava::video
