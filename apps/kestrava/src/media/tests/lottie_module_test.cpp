// The Lottie module: the first sticker drawn loads the module this build made,
// by an absolute path, and it draws what the renderer draws; a missing module
// is a clear error.
#include "media/lottie_module.hpp"

#include <gtest/gtest.h>

#include <span>

#include "media/animated_decode.hpp"
#include "media/lottie_render.hpp"
#include "support/mapped_files.hpp"

namespace media_fixtures::files {
std::span<const unsigned char> sticker_wave_json();
}  // namespace media_fixtures::files

namespace kestrava::media {
namespace {

TEST(LottieModule, AStickerIsDrawnByTheModuleAsByTheRenderer) {
    const auto paths = lottie_module::seam.paths();
    ASSERT_GE(paths.size(), 2u);
    for (const auto& path : paths) {
        EXPECT_TRUE(path.is_absolute()) << path;
        EXPECT_EQ(path.filename(), lottie_module::kFileName);
    }
    const auto json = media_fixtures::files::sticker_wave_json();
    const std::string_view bytes(reinterpret_cast<const char*>(json.data()), json.size());
    const auto animation = video::decode_animation("https://c/s.json#lottie=64,still", bytes);
    ASSERT_TRUE(animation) << animation.error();
    EXPECT_TRUE(test_support::maps_file(lottie_module::kFileName));
    ASSERT_EQ((*animation)->frames.size(), 1u);

    const auto document = lottie::parse(bytes);
    ASSERT_TRUE(document) << document.error();
    const auto drawn = lottie::render_frame(*document, 64, document->ip);
    ASSERT_TRUE(drawn);
    const auto& frame = *(*animation)->frames.front();
    EXPECT_EQ(frame.size, drawn->size);
    EXPECT_TRUE(frame.rgba == drawn->rgba);
}

TEST(LottieModule, AMissingModuleIsAClearError) {
    const auto missing = lottie_module::seam.load({"relative/kestrava-lottie.so", "/nonexistent/kestrava-lottie.so"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(),
              "the Lottie module kestrava-lottie.so is missing (looked for /nonexistent/kestrava-lottie.so)");
}

}  // namespace
}  // namespace kestrava::media
