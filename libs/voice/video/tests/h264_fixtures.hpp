/*
 * Encodes a test pattern to a file, loads it and cuts it at the access unit delimiters the encoder
 * was told to write, while `reference_frames` has ffmpeg decode the same file. With no B-frames to
 * reorder pictures, index i means the same picture in both lists. ffmpeg with libx264 must be on
 * the path. A failed run is recorded as a test failure but does not stop the helper, so callers
 * should check how many units and frames they got.
 */
#pragma once
// H.264 streams made by ffmpeg at test time, cut into access units.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace voice::video_test {

// A file that cannot be opened reads as empty.
inline std::vector<uint8_t> read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::filesystem::path fixture_dir() {
    // The process id keeps test programs that run at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("kestrava-video-fixtures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Runs a fixed ffmpeg command line; the arguments are the test's own.
inline bool run_ffmpeg(const std::string& arguments) {
    // `-y` overwrites an existing file without asking, and `-nostdin` keeps ffmpeg from reading
    // the test's input.
    const std::string command = "ffmpeg -nostdin -y -v error " + arguments;
    return std::system(command.c_str()) == 0;
}

// `frames` pictures of ffmpeg's test pattern, IDR every `gop`, no B-frames,
// each access unit led by a delimiter.
inline std::filesystem::path make_h264(const std::string& profile, int width, int height, int frames, int gop = 10,
                                       const std::string& extra = "") {
    // The keyframe interval is in the name unless it is the default 10: baseline, 176x144, 12
    // frames with interval 6 gives `baseline-176x144-12-g6.h264`.
    const auto path = fixture_dir() / (profile + "-" + std::to_string(width) + "x" + std::to_string(height) + "-" +
                                       std::to_string(frames) + (gop == 10 ? "" : "-g" + std::to_string(gop)) + extra.substr(0, 0) + ".h264");
    // `aud=1` writes the delimiters that `access_units` cuts on. `extra` is appended directly
    // after it, so it must begin with a space, or with a colon to add another x264 parameter.
    const std::string arguments = "-f lavfi -i testsrc2=size=" + std::to_string(width) + "x" + std::to_string(height) +
                                  ":rate=30 -frames:v " + std::to_string(frames) +
                                  " -c:v libx264 -preset veryfast -profile:v " + profile + " -bf 0 -g " +
                                  std::to_string(gop) + " -x264-params aud=1" + extra + " -f h264 " + path.string();
    EXPECT_TRUE(run_ffmpeg(arguments)) << arguments;
    return path;
}

// Start-code offsets and NAL types of an Annex-B stream.
struct Nal {
    size_t start;  // first byte of the start code
    // Offset of the byte after the start code, whose low five bits are the type.
    size_t header;
    int type;
};
inline std::vector<Nal> nal_units(const std::vector<uint8_t>& stream) {
    std::vector<Nal> nals;
    for (size_t i = 0; i + 3 <= stream.size(); ++i) {
        // The last test demands a byte after the code, so a start code that ends the stream is
        // ignored.
        if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1 && i + 3 < stream.size()) {
            // Takes in the extra zero of a four-byte code. For 0 0 0 1 at offset 20 the match is
            // at 21, so `start` is 20 and `header` 24.
            const size_t start = (i > 0 && stream[i - 1] == 0) ? i - 1 : i;
            nals.push_back({start, i + 3, stream[i + 3] & 0x1F});
            // Together with the loop's own increment this resumes at the header byte.
            i += 2;
        }
    }
    return nals;
}

inline std::vector<std::vector<uint8_t>> access_units(const std::vector<uint8_t>& stream) {
    std::vector<std::vector<uint8_t>> units;
    const auto nals = nal_units(stream);
    for (size_t i = 0; i < nals.size(); ++i) {
        // Type 9 is the access unit delimiter. Anything before the first one is left out, and a
        // stream without any gives no units.
        if (nals[i].type != 9) continue;
        // The last unit has no delimiter after it and runs to the end of the stream.
        size_t end = stream.size();
        for (size_t j = i + 1; j < nals.size(); ++j) {
            if (nals[j].type == 9) {
                end = nals[j].start;
                break;
            }
        }
        units.emplace_back(stream.begin() + static_cast<long>(nals[i].start), stream.begin() + static_cast<long>(end));
    }
    return units;
}

// ffmpeg's own decoding of the stream as I420 frames.
inline std::vector<std::vector<uint8_t>> reference_frames(const std::filesystem::path& stream, int width, int height) {
    const auto raw = stream.string() + ".yuv";
    EXPECT_TRUE(run_ffmpeg("-i " + stream.string() + " -f rawvideo -pix_fmt yuv420p " + raw));
    const auto bytes = read_all(raw);
    // One I420 frame, with chroma sides rounded up: 176x144 gives 25,344 + 2 x 88 x 72 = 38,016
    // bytes. An incomplete frame at the end is dropped by the loop.
    const size_t frame = static_cast<size_t>(width * height + 2 * ((width + 1) / 2) * ((height + 1) / 2));
    std::vector<std::vector<uint8_t>> frames;
    for (size_t at = 0; at + frame <= bytes.size(); at += frame) {
        frames.emplace_back(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + frame));
    }
    return frames;
}

}  // namespace voice::video_test
