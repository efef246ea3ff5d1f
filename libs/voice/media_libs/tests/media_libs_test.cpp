// The voice media module: nothing of PulseAudio, the audio processing, OpenH264
// or libv4l2 is mapped until a call path first needs it; then every path works
// through the module this build made, found by an absolute path; a missing or
// foreign file is a clear error.
#include "voice/media_libs/media_libs.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "support/mapped_files.hpp"
#include "support/temp_dir.hpp"
#include "voice/audio/audio.hpp"
#include "voice/audio/echo.hpp"
#include "voice/video/camera.hpp"
#include "voice/video/h264_decoder.hpp"

namespace {

namespace media_libs = voice::media_libs;
using test_support::maps_file;

constexpr std::array<const char*, 5> kModuleLibraries{"libpulse", "libwebrtc_audio_processing", "libopenh264",
                                                      "libv4l2", media_libs::kFileName};

// Read while the process starts, before any test could load the module.
const bool mapped_at_start = [] {
    for (const char* name : kModuleLibraries)
        if (maps_file(name)) return true;
    return false;
}();

TEST(VoiceMediaModule, IsMappedOnlyOnceACallPathNeedsItAndEveryPathGoesThroughIt) {
    EXPECT_FALSE(mapped_at_start);
    EXPECT_TRUE(voice::video_receive::open_h264_decoder());
    for (const char* name : {media_libs::kFileName, "libopenh264", "libpulse", "libwebrtc_audio_processing", "libv4l2"})
        EXPECT_TRUE(maps_file(name)) << name;

    EXPECT_TRUE(voice::audio::make_pulse_layer());
    EXPECT_TRUE(voice::screen::camera::v4l2_layer()->list_devices());  // an empty list in a container

    // The noise suppressor through the module: a steady hiss comes out quieter.
    auto denoiser = voice::mic::Denoiser::make();
    ASSERT_TRUE(denoiser);
    std::array<float, voice::mic::kHalfBlock> in{}, out{};
    std::uint32_t seed = 1;
    double in_energy = 0, out_energy = 0;
    for (int block = 0; block < 200; ++block) {
        for (float& v : in) {
            seed = seed * 1664525u + 1013904223u;
            v = float(std::int32_t(seed >> 16) - 32768) / 16.0f;
        }
        denoiser->process(in, out);
        if (block < 100) continue;  // the suppressor learns the noise first
        for (std::size_t i = 0; i < in.size(); ++i) {
            in_energy += double(in[i]) * in[i];
            out_energy += double(out[i]) * out[i];
        }
    }
    EXPECT_LT(out_energy, in_energy * 0.5);
    EXPECT_TRUE(voice::mic::EchoProcessor::make());
}

TEST(VoiceMediaModule, TheBuildsModuleLoadsFromAbsolutePathsWithEveryFunction) {
    const auto paths = media_libs::seam.paths();
    ASSERT_GE(paths.size(), 2u);
    std::error_code error;
    EXPECT_EQ(paths.front().parent_path(), std::filesystem::read_symlink("/proc/self/exe", error).parent_path());
    for (const auto& path : paths) {
        EXPECT_TRUE(path.is_absolute()) << path;
        EXPECT_EQ(path.filename(), media_libs::kFileName);
    }
    const auto api = media_libs::seam.load(paths);
    ASSERT_TRUE(api) << api.error();
    const auto& table = **api;
    EXPECT_EQ(table.version, media_libs::kApiVersion);
    EXPECT_TRUE(table.pulse_layer && table.echo_canceller && table.noise_suppressor && table.record_system_sound);
    EXPECT_TRUE(table.create_h264_encoder && table.destroy_h264_encoder && table.create_h264_decoder &&
                table.destroy_h264_decoder);
    EXPECT_TRUE(table.v4l2_open && table.v4l2_close && table.v4l2_ioctl && table.v4l2_read);
}

TEST(VoiceMediaModule, MissingOrForeignFilesAreClearErrors) {
    test_support::TempDir dir;
    const auto absent = dir / media_libs::kFileName;
    const auto missing = media_libs::seam.load({absent, media_libs::kFileName});
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("the voice media module kestrava-voice-media.so is missing (looked for " +
                                   absent.string() + ")"),
              std::string::npos)
        << missing.error();

    const std::filesystem::path foreign = "/usr/lib/x86_64-linux-gnu/libz.so.1";
    const auto wrong = media_libs::seam.load({foreign, media_libs::seam.paths().back()});
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error(), "the file " + foreign.string() + " is not the voice media module");
}

}  // namespace
