#pragma once
// Makes every outgoing H.264 SPS say, in its VUI bitstream restriction, that
// no frame is reordered (max_num_reorder_frames 0, max_dec_frame_buffering =
// max_num_ref_frames), so receivers output each picture once decoded.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace voice::video_sps {

inline constexpr const char* kInvalidSps = "Invalid H264 sequence parameter set";
inline constexpr size_t kMaxAccessUnit = 2'097'152;

// The SPS payload as one byte per bit, read with bounds checks.
class BitReader {
public:
    explicit BitReader(std::vector<uint8_t> bits) : bits_(std::move(bits)) {}
    std::optional<uint32_t> read_bits(unsigned count);
    std::optional<uint32_t> read_ue();
    std::optional<int64_t> read_se();
    bool skip(size_t count);
    bool skip_hrd_parameters();
    size_t position() const { return position_; }
    size_t size() const { return bits_.size(); }
    std::vector<uint8_t>& bits() { return bits_; }

private:
    std::vector<uint8_t> bits_;
    size_t position_ = 0;
};

void write_ue(std::vector<uint8_t>& bits, uint32_t value);
void write_bitstream_restriction(std::vector<uint8_t>& bits, uint32_t max_dec_frame_buffering);

// Where the fields the rewrite touches sit in an SPS payload's bits (stop
// bit removed).
struct SpsLayout {
    std::vector<uint8_t> bits;
    uint32_t max_num_ref_frames = 0;
    size_t vui_flag_at = 0;
    std::optional<size_t> restriction_flag_at;  // with a VUI
    std::optional<size_t> reorder_at;           // with a bitstream restriction
    uint32_t max_num_reorder_frames = 0;
    uint32_t max_dec_frame_buffering = 0;
};
std::expected<SpsLayout, std::string> sps_layout(std::span<const uint8_t> nal);

// Payload bits to bytes: the stop bit, zero padding, emulation prevention.
std::vector<uint8_t> rbsp_bytes(std::vector<uint8_t> bits);

// One SPS NAL unit (header byte first): its new payload, or none when it
// already says so.
std::expected<std::optional<std::vector<uint8_t>>, std::string> rewrite_sps(std::span<const uint8_t> nal);

// A whole access unit: none when nothing changed (the caller keeps its bytes).
std::expected<std::optional<std::vector<uint8_t>>, std::string> normalize(std::span<const uint8_t> access_unit);

}  // namespace voice::video_sps
