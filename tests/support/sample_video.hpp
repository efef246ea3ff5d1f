#pragma once
// A short video made for a test by the ffmpeg program (scripts/setup installs
// it): 64 × 48 pixels at 10 pictures a second, one second red (or as many as
// asked) then one second blue, with a 440 Hz mono tone at 48,000 Hz, MPEG-4
// part 2 and PCM in Matroska.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_dir.hpp"

namespace test_support {

inline constexpr int kSampleVideoWidth = 64;
inline constexpr int kSampleVideoHeight = 48;
inline constexpr double kSampleVideoSeconds = 2.0;

// False when ffmpeg failed.
inline bool write_sample_video(const std::filesystem::path& path, int red_seconds = 1) {
    const std::string red = std::to_string(red_seconds), total = std::to_string(red_seconds + 1);
    const std::string command =
        "ffmpeg -nostdin -y -v error -filter_complex "
        "'color=red:s=64x48:r=10:d=" + red + "[a];color=blue:s=64x48:r=10:d=1[b];[a][b]concat=n=2:v=1:a=0[v];"
        "sine=frequency=440:sample_rate=48000:duration=" + total + "[s]' "
        "-map '[v]' -map '[s]' -c:v mpeg4 -q:v 2 -g 5 -c:a pcm_s16le -f matroska '" +
        path.string() + "'";
    return std::system(command.c_str()) == 0;
}

// The sample video's bytes; empty when ffmpeg failed.
inline std::string sample_video_bytes(int red_seconds = 1) {
    TempDir dir;
    if (!write_sample_video(dir / "clip.mkv", red_seconds)) return {};
    std::ifstream file(dir / "clip.mkv", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace test_support
