// The FFmpeg module: nothing of FFmpeg mapped until it is first asked for, then
// loaded from this build by an absolute path with every function; a missing or
// foreign file is a clear error.
#include "ffmpeg/ffmpeg_module.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <variant>

#include "support/mapped_files.hpp"

#include "support/sample_video.hpp"
#include "support/temp_dir.hpp"
#include "util/file_io.hpp"

namespace {

namespace ffmpeg_module = kestrava::ffmpeg_module;

// Read while the process starts, before any test could load the module.
const bool ffmpeg_mapped_at_start = test_support::maps_file("libavcodec") || test_support::maps_file(ffmpeg_module::kFileName);

TEST(FfmpegModule, IsMappedOnlyOnceAskedFor) {
    EXPECT_FALSE(ffmpeg_mapped_at_start);
    const auto& api = ffmpeg_module::seam.module();
    ASSERT_TRUE(api) << api.error();
    EXPECT_TRUE(test_support::maps_file("libavcodec"));
    EXPECT_EQ(&api, &ffmpeg_module::seam.module());
}

TEST(FfmpegModule, TheBuildsModuleLoadsFromAbsolutePathsWithEveryFunction) {
    const auto paths = ffmpeg_module::seam.paths();
    ASSERT_GE(paths.size(), 2u);
    std::error_code error;
    EXPECT_EQ(paths.front().parent_path(), std::filesystem::read_symlink("/proc/self/exe", error).parent_path());
    for (const auto& path : paths) {
        EXPECT_TRUE(path.is_absolute()) << path;
        EXPECT_EQ(path.filename(), ffmpeg_module::kFileName);
    }
    const auto api = ffmpeg_module::seam.load(paths);
    ASSERT_TRUE(api) << api.error();
    EXPECT_EQ((*api)->version, ffmpeg_module::kApiVersion);
    EXPECT_TRUE((*api)->open_audio && (*api)->open_vaapi_encoder && (*api)->open_video && (*api)->open_video_bytes);
}

TEST(FfmpegModule, MissingOrForeignFilesAreClearErrors) {
    test_support::TempDir dir;
    const auto absent = dir / ffmpeg_module::kFileName;
    const auto missing = ffmpeg_module::seam.load({absent, ffmpeg_module::kFileName});
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("the FFmpeg module kestrava-ffmpeg.so is missing (looked for " + absent.string() + ")"),
              std::string::npos)
        << missing.error();

    // A shared object without the module's entry.
    const std::filesystem::path foreign = "/usr/lib/x86_64-linux-gnu/libz.so.1";
    const auto wrong = ffmpeg_module::seam.load({foreign, ffmpeg_module::seam.paths().back()});
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error(), "the file " + foreign.string() + " is not the FFmpeg module");
}

// The module's decoder over bytes in memory; a 16-bit PCM WAV file written by hand.
TEST(FfmpegModule, DecodesAudioAndReportsFfmpegsErrors) {
    const auto& api = ffmpeg_module::seam.module();
    ASSERT_TRUE(api) << api.error();
    const auto le = [](std::uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
        return out;
    };
    constexpr std::uint32_t kFrames = 800, kRate = 8000;
    std::string wav = "RIFF" + le(36 + kFrames * 2, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(kRate, 4) +
                      le(kRate * 2, 4) + le(2, 2) + le(16, 2) + "data" + le(kFrames * 2, 4);
    for (std::uint32_t i = 0; i < kFrames; ++i) wav += le(i < kFrames / 2 ? 16384 : std::uint16_t(-16384), 2);

    auto decoder = (*api)->open_audio(wav, "", true);
    ASSERT_TRUE(decoder) << decoder.error();
    EXPECT_EQ((*decoder)->channels(), 1u);
    EXPECT_EQ((*decoder)->rate(), kRate);
    EXPECT_EQ((*decoder)->duration(), std::chrono::milliseconds(100));
    std::vector<float> samples(kFrames + 10);
    EXPECT_EQ((*decoder)->read(samples.data(), samples.size()), kFrames);
    EXPECT_FLOAT_EQ(samples[0], 0.5f);
    EXPECT_FLOAT_EQ(samples[kFrames - 1], -0.5f);
    ASSERT_TRUE((*decoder)->seek(0.075));
    EXPECT_GT((*decoder)->read(samples.data(), 1), 0u);
    EXPECT_FLOAT_EQ(samples[0], -0.5f);

    // Not seekable: the demuxer reads straight through and cannot go back.
    auto stream = (*api)->open_audio(wav, "wav", false);
    ASSERT_TRUE(stream) << stream.error();
    EXPECT_FALSE((*stream)->seek(0));

    const auto garbage = (*api)->open_audio("not audio at all, not at all", "", true);
    ASSERT_FALSE(garbage);
    EXPECT_FALSE(garbage.error().empty());
}

// What a decoder gave, in the file's order.
struct Decoded {
    std::vector<ffmpeg_module::VideoPicture> pictures;
    std::size_t sound_frames = 0;
    double first_sound = -1;
};

Decoded decode_all(ffmpeg_module::VideoDecoder& decoder) {
    Decoded out;
    for (int guard = 0; guard < 10000; ++guard) {
        auto item = decoder.next();
        EXPECT_TRUE(item) << item.error();
        if (!item || std::holds_alternative<ffmpeg_module::VideoEnd>(*item)) break;
        if (auto* picture = std::get_if<ffmpeg_module::VideoPicture>(&*item)) {
            out.pictures.push_back(std::move(*picture));
        } else {
            const auto& sound = std::get<ffmpeg_module::VideoSound>(*item);
            if (out.first_sound < 0) out.first_sound = sound.seconds;
            out.sound_frames += sound.samples.size() / decoder.sound_channels();
        }
    }
    return out;
}

// The centre pixel of a picture, as {r, g, b}.
std::array<int, 3> centre(const ffmpeg_module::VideoPicture& picture) {
    const std::size_t at = (std::size_t(picture.height / 2) * std::size_t(picture.width) + std::size_t(picture.width / 2)) * 4;
    return {picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2]};
}

bool reddish(std::array<int, 3> rgb) { return rgb[0] > 200 && rgb[1] < 60 && rgb[2] < 60; }
bool bluish(std::array<int, 3> rgb) { return rgb[2] > 200 && rgb[0] < 60 && rgb[1] < 60; }

// A made video, from its file and from its bytes in memory: its pictures in
// order with their sizes, colours and times, its sound, its duration and a seek.
TEST(FfmpegModule, DecodesAVideosPicturesAndSoundAndSeeks) {
    const auto& api = ffmpeg_module::seam.module();
    ASSERT_TRUE(api) << api.error();
    test_support::TempDir dir;
    const auto path = dir / "clip.mkv";
    ASSERT_TRUE(test_support::write_sample_video(path));
    const auto bytes = util::read_file(path);
    ASSERT_TRUE(bytes);

    for (const bool from_memory : {false, true}) {
        SCOPED_TRACE(from_memory ? "bytes" : "file");
        // From the file's 48,000 Hz to the 44,100 Hz asked for.
        const ffmpeg_module::VideoOptions options{.sound_rate = 44100};
        auto decoder = from_memory ? (*api)->open_video_bytes(*bytes, options) : (*api)->open_video(path.string(), options);
        ASSERT_TRUE(decoder) << decoder.error();
        ASSERT_TRUE((*decoder)->duration());
        EXPECT_NEAR(*(*decoder)->duration(), test_support::kSampleVideoSeconds, 0.15);
        EXPECT_EQ((*decoder)->sound_rate(), 44100u);
        EXPECT_EQ((*decoder)->sound_channels(), 1u);

        const Decoded all = decode_all(**decoder);
        ASSERT_EQ(all.pictures.size(), 20u);
        for (std::size_t i = 0; i < all.pictures.size(); ++i) {
            const auto& picture = all.pictures[i];
            EXPECT_EQ(picture.width, test_support::kSampleVideoWidth);
            EXPECT_EQ(picture.height, test_support::kSampleVideoHeight);
            EXPECT_EQ(picture.rgba.size(), std::size_t(64 * 48 * 4));
            EXPECT_NEAR(picture.seconds, double(i) / 10, 0.02) << i;
            EXPECT_TRUE(i < 10 ? reddish(centre(picture)) : bluish(centre(picture))) << i;
        }
        EXPECT_NEAR(double(all.sound_frames), 2 * 44100, 2000);
        EXPECT_NEAR(all.first_sound, 0, 0.05);

        // Back into the blue second: the pictures from its key frame on.
        ASSERT_TRUE((*decoder)->seek(1.5));
        const Decoded rest = decode_all(**decoder);
        ASSERT_FALSE(rest.pictures.empty());
        EXPECT_GE(rest.pictures.front().seconds, 0.95);
        EXPECT_LE(rest.pictures.front().seconds, 1.5 + 0.01);
        EXPECT_TRUE(bluish(centre(rest.pictures.front())));
        EXPECT_NEAR(rest.pictures.back().seconds, 1.9, 0.02);
    }
}

TEST(FfmpegModule, AVideoThatDoesNotOpenIsFfmpegsError) {
    const auto& api = ffmpeg_module::seam.module();
    ASSERT_TRUE(api) << api.error();
    test_support::TempDir dir;
    const auto garbage = (*api)->open_video_bytes("not a video, not at all, not at all", {});
    ASSERT_FALSE(garbage);
    EXPECT_FALSE(garbage.error().empty());

    const auto missing = (*api)->open_video((dir / "absent.mp4").string(), {});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "No such file or directory");

    // Only the file protocol for what is not an https address: no other protocol reads through it.
    const auto other = (*api)->open_video("concat:" + (dir / "absent.mp4").string(), {});
    ASSERT_FALSE(other);
    EXPECT_NE(other.error(), "No such file or directory");

    // An audio file has no pictures to show.
    ASSERT_TRUE(std::system(("ffmpeg -nostdin -y -v error -f lavfi -i sine=d=0.2 '" + (dir / "tone.wav").string() + "'").c_str()) == 0);
    const auto tone = (*api)->open_video((dir / "tone.wav").string(), {});
    ASSERT_FALSE(tone);
    EXPECT_FALSE(tone.error().empty());
}

}  // namespace
