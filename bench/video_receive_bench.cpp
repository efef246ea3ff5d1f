// The receive path of a remote camera: RTP packets reordered and assembled
// into access units, decoded and converted to RGBA.
// Budget: for a 1080p30 stream, reorder + assembly + decode + conversion at
// most 1.25 times OpenH264 decoding the same access units alone, both timed
// in the same iterations (BM_ReceivePathAgainstDecode's receive_to_decode at
// most 1.25). The stream is made by ffmpeg (libx264, High, no B-frames).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "voice/video/h264_decoder.hpp"
#include "voice/video/packetize.hpp"
#include "voice/video/receive.hpp"
#include "voice/video/rgba.hpp"

namespace {

namespace vr = voice::video_receive;
using Clock = std::chrono::steady_clock;
// Goes into the ffmpeg command and also divides the medians at the end, so the two must agree; it
// is two seconds at 30 fps.
constexpr int kFrames = 60;

std::vector<std::vector<uint8_t>> make_stream() {
    // The process id keeps two runs at once from writing the same file.
    const auto path = std::filesystem::temp_directory_path() / ("kestrava-bench-" + std::to_string(::getpid()) + ".h264");
    // The splitting below relies on aud=1, which has x264 put an access unit delimiter before each
    // picture. Without B-frames pictures come out in decoding order, so a decoder need not hold
    // one back.
    const std::string command = "ffmpeg -nostdin -y -v error -f lavfi -i testsrc2=size=1920x1080:rate=30 -frames:v " +
                                std::to_string(kFrames) +
                                " -c:v libx264 -preset veryfast -profile:v high -bf 0 -g 30 -b:v 4M -x264-params aud=1 "
                                "-f h264 " + path.string();
    if (std::system(command.c_str()) != 0) throw std::runtime_error("ffmpeg failed");
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> stream{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::remove(path);
    std::vector<size_t> starts;
    for (size_t i = 0; i + 4 < stream.size(); ++i) {
        // A four-byte start code, then the NAL header, whose low five bits are the type: 9 is the
        // delimiter, while 0x65 gives 5, a keyframe slice, and is passed over.
        if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 0 && stream[i + 3] == 1 && (stream[i + 4] & 0x1F) == 9) {
            starts.push_back(i);
        }
    }
    // The end of the stream closes the last unit: starts 0 and 900 with a size of 1500 give units
    // 0 to 900 and 900 to 1500.
    starts.push_back(stream.size());
    std::vector<std::vector<uint8_t>> units;
    for (size_t k = 0; k + 1 < starts.size(); ++k) {
        units.emplace_back(stream.begin() + static_cast<long>(starts[k]), stream.begin() + static_cast<long>(starts[k + 1]));
    }
    return units;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_ReceivePathAgainstDecode(benchmark::State& state) {
    const auto units = make_stream();
    std::vector<std::vector<voice::video::Packet>> packets;
    uint16_t seq = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        // Packets are built before any timing, so the sender's work is not counted. RTP video runs
        // on a 90 kHz clock, so a frame at 30 fps is 3000 ticks; unit 2 gets 6000.
        auto built = voice::video::packetize(units[i], seq, static_cast<uint32_t>(i * 3000), 42);
        if (!built) throw std::runtime_error(built.error());
        packets.push_back(std::move(*built));
    }
    std::vector<uint8_t> rgba(1920 * 1080 * 4);
    std::vector<size_t> columns;
    // Opens a decoder on each run, as receive_path does, so that cost falls on both sides and each
    // run starts the stream afresh.
    const auto decode_alone = [&] {
        auto decoder = vr::open_h264_decoder();
        for (const auto& unit : units) {
            const auto outcome = decoder->decode(unit);
            if (outcome.kind != vr::DecodeOutcome::Kind::picture) throw std::runtime_error("no picture");
        }
    };
    const auto receive_path = [&] {
        // Fresh receivers for each run, since the packets come again with the same sequence
        // numbers and timestamps. 42 must be the number the packets were built with.
        vr::Receivers receivers;
        (void)receivers.announce(7, 42);
        auto decoder = vr::open_h264_decoder();
        const auto now = Clock::now();
        size_t pictures = 0;
        for (const auto& frame_packets : packets) {
            for (const auto& packet : frame_packets) {
                auto frame = receivers.push_timed(42, packet.seq(), packet.timestamp(), packet.marker(), packet.payload, now);
                // No frame comes back until a packet completes one.
                if (!frame) continue;
                const bool keyframe = voice::video_codec::is_keyframe(frame->access_unit);
                if (!receivers.accept(frame->user, keyframe)) throw std::runtime_error("gate refused");
                const auto outcome = decoder->decode(frame->access_unit);
                if (outcome.kind != vr::DecodeOutcome::Kind::picture) throw std::runtime_error("no picture");
                if (!voice::video_rgba::convert(outcome.picture, 1920, 1080, columns, rgba)) throw std::runtime_error("convert");
                ++pictures;
            }
        }
        // Packets are pushed in order with none left out, so every unit must come out as a
        // picture; fewer would make the path look cheaper than it is.
        if (pictures != units.size()) throw std::runtime_error("frames lost");
        benchmark::DoNotOptimize(rgba.data());
    };
    std::vector<double> receive_ms, decode_ms, ratios;
    for (auto _ : state) {
        auto start = Clock::now();
        receive_path();
        receive_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        start = Clock::now();
        decode_alone();
        decode_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Pairs the two times of one iteration, so a slow spell hits both; the median of these
        // ratios is what the budget judges.
        ratios.push_back(receive_ms.back() / decode_ms.back());
    }
    state.counters["receive_ms_per_frame"] = median(receive_ms) / kFrames;
    state.counters["decode_ms_per_frame"] = median(decode_ms) / kFrames;
    state.counters["receive_to_decode"] = median(ratios);
    state.SetLabel("budget: receive_to_decode <= 1.25");
}
BENCHMARK(BM_ReceivePathAgainstDecode)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
