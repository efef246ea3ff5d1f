// A fixture sticker drawn at three instants against reference pictures that a
// person has looked at (fixtures/sticker_wave_<frame>.png); what this build
// draws is written beside the test program for the next look.
#include <filesystem>
#include <span>

#include <gtest/gtest.h>

#include "media/decode.hpp"
#include "media/lottie_render.hpp"
#include "support/png_file.hpp"

namespace media_fixtures::files {
std::span<const unsigned char> sticker_wave_json();
std::span<const unsigned char> sticker_wave_0();
std::span<const unsigned char> sticker_wave_30();
std::span<const unsigned char> sticker_wave_59();
}  // namespace media_fixtures::files

namespace kestrava::lottie {
namespace {

namespace fs = std::filesystem;
namespace files = media_fixtures::files;

std::string_view text_of(std::span<const unsigned char> data) {
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

TEST(LottieReference, FixtureStickerMatchesItsReferences) {
    auto document = parse(text_of(files::sticker_wave_json()));
    ASSERT_TRUE(document) << document.error();
    const std::pair<int, std::span<const unsigned char>> references[] = {
        {0, files::sticker_wave_0()}, {30, files::sticker_wave_30()}, {59, files::sticker_wave_59()}};
    for (const auto& [frame, reference] : references) {
        SCOPED_TRACE(frame);
        auto drawn = render_frame(*document, 128, frame);
        ASSERT_TRUE(drawn);
        const auto out = fs::canonical("/proc/self/exe").parent_path() / ("sticker_wave_" + std::to_string(frame) + ".png");
        test_support::write_png(out, 128, 128, drawn->rgba.data(), 128 * 4);
        auto expected = media::decode_still(text_of(reference));
        if (!expected || expected->size != drawn->size) {
            ADD_FAILURE() << "no usable reference picture; look at " << out;
            continue;
        }
        size_t off = 0;
        for (size_t i = 0; i < drawn->rgba.size(); ++i) off += std::abs(int(drawn->rgba[i]) - int(expected->rgba[i])) > 8;
        EXPECT_LT(off, drawn->rgba.size() / 200) << "differs from the reference; look at " << out;
    }
}

}  // namespace
}  // namespace kestrava::lottie
