// The FFmpeg module: nothing of FFmpeg mapped until it is first asked for, then
// loaded from this build by an absolute path with every function; a missing or
// foreign file is a clear error.
#include "ffmpeg/ffmpeg_module.hpp"

#include <gtest/gtest.h>

#include "support/mapped_files.hpp"

#include "support/temp_dir.hpp"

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
    EXPECT_TRUE((*api)->open_audio && (*api)->open_vaapi_encoder);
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

}  // namespace
