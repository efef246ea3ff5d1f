// ThumbHash placeholders and upload images (type sniffing, shrinking, re-encoding, limits).
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "i18n/i18n.hpp"
#include "ui/image_codec.hpp"
#include "ui/thumbhash.hpp"
#include "ui/upload_image.hpp"

namespace kestrava::ui {
namespace {

// A hash with only the constant terms: luminance 32/63, both chroma terms
// 31/31.5 − 1, no alpha, a square image.
std::vector<std::uint8_t> dc_only_hash() {
    // The three six-bit averages sit at bits 0, 6 and 12. Bits 18 to 23 stay zero, which gives a
    // luminance scale of 0 and no alpha. The value is stored low byte first, as the shifts below
    // show.
    const std::uint32_t header24 = 32 | 31 << 6 | 31 << 12;
    // The low three bits give the luminance grid's free side. 7 matches the fixed side of 7 for a
    // hash without alpha, so the image is square. The zero bits above them set both chroma scales
    // to 0.
    const std::uint16_t header16 = 7;
    std::vector<std::uint8_t> hash = {static_cast<std::uint8_t>(header24), static_cast<std::uint8_t>(header24 >> 8),
                                      static_cast<std::uint8_t>(header24 >> 16), static_cast<std::uint8_t>(header16),
                                      static_cast<std::uint8_t>(header16 >> 8)};
    // 37 coefficients of half a byte take 18.5 bytes, rounded up to 19 after the 5 header bytes. A
    // zero coefficient stands for minus its scale, not for zero, so the image is uniform only
    // because the scales in the header are zero.
    hash.resize(5 + 19, 0);  // 27 + 5 + 5 coefficients of 4 bits
    return hash;
}

TEST(ThumbHash, ConstantTermsGiveAUniformImage) {
    const auto image = thumbhash::decode(dc_only_hash());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 32u);
    EXPECT_EQ(image->height, 32u);
    ASSERT_EQ(image->rgba.size(), 32u * 32u * 4u);
    for (std::size_t i = 0; i < image->rgba.size(); i += 4) {
        ASSERT_EQ(image->rgba[i], image->rgba[0]);
        // With l = 32/63 = 0.508 and p = q = -0.0159, blue is l - 2p/3 = 0.519 (132), red is (3l -
        // blue + q) / 2 = 0.495 (126) and green is red - q = 0.511 (130). The tolerance of 1
        // allows for either rounding or truncation.
        EXPECT_NEAR(image->rgba[i], 126, 1);
        EXPECT_NEAR(image->rgba[i + 1], 130, 1);
        EXPECT_NEAR(image->rgba[i + 2], 132, 1);
        EXPECT_EQ(image->rgba[i + 3], 255);
    }
}

// Published hashes: the decoded size follows the approximate aspect ratio,
// and, as every cosine term sums to zero over the pixel grid, the decoded
// pixels average to the average colour the reference implementation gives
// for its two sample images (a flower photo, the Tux logo with transparency).
TEST(ThumbHash, PublishedHashesDecodeToTheirSizesAndAverageColours) {
    struct Case {
        const char* text;
        std::size_t width, height;
        // Channel means from 0 to 1 in the order red, green, blue, alpha. When it is empty, only
        // the size is checked.
        std::optional<std::array<double, 4>> average;
    };
    const Case cases[] = {
        {"3OcRJYB4d3h/iIeHeEh3eIhw+j3A", 32, 23, std::nullopt},  // a landscape photo
        {"k0oGLQaSVsN0BVhn2oq2Z5SQUQcZ", 23, 32, {{0.484127015, 0.341269821, 0.0793650597, 1.0}}},
        {"oRmKHAI4OiXXJ/aLlx/3+XF/gDdnWJh5Bg==", 26, 32, {{0.616402208, 0.568783104, 0.386243373, 0.533333361}}},
    };
    for (const auto& c : cases) {
        const auto bytes = thumbhash::bytes_from_text(c.text);
        ASSERT_TRUE(bytes) << c.text;
        const auto image = thumbhash::decode(*bytes);
        ASSERT_TRUE(image) << c.text;
        EXPECT_EQ(image->width, c.width) << c.text;
        EXPECT_EQ(image->height, c.height) << c.text;
        if (!c.average) continue;
        double sum[4] = {};
        // The bytes are interleaved as RGBA, so i % 4 is the channel: bytes 0, 4, 8 and so on add
        // up to the red sum.
        for (std::size_t i = 0; i < image->rgba.size(); ++i) sum[i % 4] += image->rgba[i];
        // The factor 255 is folded into the pixel count, so one division gives both the mean and
        // the 0 to 1 range of the expected colours.
        const double pixels = static_cast<double>(image->width * image->height) * 255.0;
        // Truncation to bytes and clamping at 0 and 255 move the mean a little.
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(sum[k] / pixels, (*c.average)[k], 0.01) << c.text << " channel " << k;
    }
}

TEST(ThumbHash, TextWithOrWithoutPaddingAndBadInput) {
    // 30 characters carry 180 bits, which is 22 whole bytes and 4 unused bits. The padding adds no
    // data, so none, the right amount or too much of it must give the same bytes.
    const auto padded = thumbhash::bytes_from_text("YJqGPQw7sFlslqhFafSE+Q6oJ1h2iA==");
    const auto bare = thumbhash::bytes_from_text("YJqGPQw7sFlslqhFafSE+Q6oJ1h2iA");
    const auto over = thumbhash::bytes_from_text("YJqGPQw7sFlslqhFafSE+Q6oJ1h2iA====");
    ASSERT_TRUE(padded);
    EXPECT_EQ(bare, padded);
    EXPECT_EQ(over, padded);
    // Five characters leave one over after a group of four, and its 6 bits cannot fill a byte.
    EXPECT_EQ(thumbhash::bytes_from_text("YJqGP"), std::nullopt);           // one character too many
    // Two characters hold 12 bits for one byte. R is 17, binary 010001, so the 4 bits left over
    // are 0001 and the text is refused instead of being rounded down.
    EXPECT_EQ(thumbhash::bytes_from_text("YR"), std::nullopt);              // non-zero unused bits
    EXPECT_EQ(thumbhash::bytes_from_text("YJ*G"), std::nullopt);            // outside the alphabet
    // Four bytes are fewer than the five of the header, so decoding must stop before it reads the
    // sizes from it.
    EXPECT_EQ(thumbhash::decode(std::vector<std::uint8_t>{1, 2, 3, 4}), std::nullopt);
    auto truncated = dc_only_hash();
    // The header stays whole but promises 19 bytes of coefficients, and only 5 are left. The
    // length has to be checked against what the header asks for.
    truncated.resize(10);
    EXPECT_EQ(thumbhash::decode(truncated), std::nullopt);
}

// Gives each test a temporary folder of its own, since the loader under test takes a path and
// reads from disk. The test's name is part of the folder name, so tests of this fixture can reuse
// file names such as bad.png.
class UploadImages : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("kestrava-upload-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const auto path = dir_ / name;
        // The stream is a temporary that is destroyed at the end of this statement, so the file is
        // flushed and closed before a caller loads it. An empty vector still creates the file,
        // with length zero.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // A picture with `noise` levels of grain on a gradient (noise 256: pure noise).
    static image_codec::RgbaImage picture(std::uint32_t w, std::uint32_t h, int noise) {
        // The fixed seed makes the pixels the same on each run, and with them the PNG sizes that
        // the tests compare with their limits.
        std::mt19937 random(7);
        image_codec::RgbaImage image{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4)};
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) {
                    // Red follows x, green x + y and blue x + 2y, each wrapping at 200. With noise
                    // 24 the highest value is 199 + 23 = 222, so the grain is not clipped. noise
                    // must be at least 1, as it is the divisor below.
                    const int base = noise >= 256 ? 0 : static_cast<int>((x + y * c) % 200);
                    // Alpha is opaque for a grainy gradient but random for pure noise, so that
                    // with noise 256 all four channels resist compression.
                    const int v = c == 3 && noise < 256 ? 255 : base + static_cast<int>(random() % noise);
                    image.rgba[(std::size_t{y} * w + x) * 4 + c] = static_cast<std::uint8_t>(std::min(v, 255));
                }
        return image;
    }

    std::filesystem::path dir_;
};

constexpr std::uint64_t kMiB = 1024 * 1024;

TEST_F(UploadImages, SmallKnownFilesGoAsTheyAre) {
    // These bytes are only the start of a JPEG and hold no picture. Loading them succeeds because
    // a file of a known type within the limits is passed on without being decoded. Three bytes
    // make four base64 characters with no padding.
    const auto path = write("tiny.jpeg", {0xFF, 0xD8, 0xFF});
    const auto result = load_image_data_url(path, 512, 4 * kMiB);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->data_url, "data:image/jpeg;base64,/9j/");
    EXPECT_EQ(result->stem, "tiny");
    EXPECT_EQ(result->bytes, (std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF}));
}

TEST_F(UploadImages, LargePngIsShrunkToItsSideAndReencoded) {
    // 1800 × 1400 × 4 is 10,080,000 random bytes, which a PNG cannot make smaller. That is above 9
    // MiB (9,437,184) and so above the 8 MiB limit given to the loader.
    const auto png = image_codec::encode_png(picture(1800, 1400, 256));
    ASSERT_TRUE(png);
    ASSERT_GT(png->size(), 9 * kMiB);
    const auto result = load_image_data_url(write("big.png", *png), 1024, 8 * kMiB);
    ASSERT_TRUE(result) << result.error();
    EXPECT_TRUE(result->data_url.starts_with("data:image/png;base64,"));
    // At 1024 × 796 even the raw pixels take only 3,260,416 bytes, so the result fits as a PNG and
    // need not become a JPEG.
    EXPECT_LE(result->bytes.size(), 8 * kMiB);
    const auto decoded = image_codec::decode(result->bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 1024u);
    EXPECT_EQ(decoded->height, 796u);  // 1400 × 1024 / 1800 = 796.4
}

TEST_F(UploadImages, PhotoTooLargeAsPngComesBackAsJpegOrFails) {
    // The grain keeps the lossless file above 1 MiB, while both sides are below 1024. Shrinking to
    // the side therefore changes nothing, and only another format can meet the limit.
    const auto png = image_codec::encode_png(picture(1000, 800, 24));
    ASSERT_TRUE(png);
    ASSERT_GT(png->size(), kMiB);
    const auto path = write("photo.png", *png);
    const auto result = load_image_data_url(path, 1024, kMiB);
    ASSERT_TRUE(result) << result.error();
    EXPECT_TRUE(result->data_url.starts_with("data:image/jpeg;base64,"));
    const auto decoded = image_codec::decode(result->bytes);
    ASSERT_TRUE(decoded);
    // The full width shows that the size was met by the change to JPEG and not by scaling the
    // picture down.
    EXPECT_EQ(decoded->width, 1000u);

    // The same file with a limit that the JPEG cannot meet either. The message gives the limit in
    // units of 1024 bytes, so 10,240 reads as 10 KB.
    const auto too_big = load_image_data_url(path, 1024, 10 * 1024);
    ASSERT_FALSE(too_big);
    EXPECT_EQ(too_big.error(), "That image is too big (the limit is 10 KB).");
}

TEST_F(UploadImages, RefusalsAndErrors) {
    std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
    // Only the signature is real and the rest is zeros, yet the error is about size: a GIF over
    // the limit is refused as such, not shrunk or reported as damaged. 4 MiB reads as 4096 KB.
    gif.resize(5 * kMiB, 0);
    const auto animated = load_image_data_url(write("anim.gif", gif), 512, 4 * kMiB);
    ASSERT_FALSE(animated);
    EXPECT_EQ(animated.error(), "Animated GIFs must be under 4096 KB.");

    const auto empty = load_image_data_url(write("empty.png", {}), 512, 4 * kMiB);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error(), "That file isn't an image Kestrava can read (the file is empty).");

    // The limit of 4 bytes is below the file's 6, so the file cannot go out as it is. The loader
    // has to decode it and so meets the damage.
    const auto corrupt = load_image_data_url(write("bad.png", {0x89, 'P', 'N', 'G', 1, 2}), 512, 4);
    ASSERT_FALSE(corrupt);
    EXPECT_TRUE(corrupt.error().starts_with("That file isn't an image Kestrava can read (")) << corrupt.error();

    const auto missing = load_image_data_url(dir_ / "nothing.png", 512, 4 * kMiB);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().starts_with("Couldn't read the file: ")) << missing.error();
}

// Why a file was refused reads in the window's language, the system's reason too.
TEST_F(UploadImages, ReasonsInTheWindowLanguage) {
    // The language is shared by the whole process. Restoring it in a destructor also covers the
    // early return of a failed ASSERT, which would otherwise leave later tests in Portuguese.
    struct English {
        ~English() { kestrava::i18n::set_language("en-US"); }
    } back_to_english;
    kestrava::i18n::set_language("pt-BR");
    std::filesystem::create_directories(dir_ / "folder.png");
    EXPECT_EQ(load_image_data_url(dir_ / "folder.png", 512, 4 * kMiB).error(), "Não foi possível ler o arquivo: é uma pasta");
    EXPECT_EQ(load_image_data_url(dir_ / "nothing.png", 512, 4 * kMiB).error(),
              "Não foi possível ler o arquivo: ele não existe");
    // The name says PNG but the bytes are plain text. The type is taken from the content, so the
    // format is reported as unsupported and not as a damaged PNG.
    const auto text = load_image_data_url(write("notes.png", {'h', 'i', '!', '!'}), 512, 4 * kMiB);
    ASSERT_FALSE(text);
    EXPECT_NE(text.error().find("formato de imagem não suportado"), std::string::npos) << text.error();
    // A damaged PNG: our words, not the image library's English.
    const auto damaged = load_image_data_url(write("bad.png", {0x89, 'P', 'N', 'G', 1, 2}), 512, 4);
    ASSERT_FALSE(damaged);
    EXPECT_EQ(damaged.error(), "Esse arquivo não é uma imagem que o Kestrava consegue ler (imagem PNG danificada).");
}

// A lossless 3 × 2 WebP: red, green, blue / white, black, yellow at alpha 128.
const std::vector<std::uint8_t> kWebp3x2 = {
    0x52, 0x49, 0x46, 0x46, 0x38, 0x00, 0x00, 0x00, 0x57, 0x45, 0x42, 0x50, 0x56, 0x50, 0x38, 0x4C,
    0x2B, 0x00, 0x00, 0x00, 0x2F, 0x02, 0x40, 0x00, 0x10, 0x2F, 0x20, 0x10, 0x48, 0xDA, 0x1F, 0x7A,
    0x8D, 0xF9, 0x17, 0x10, 0x14, 0xF9, 0x3F, 0x9A, 0x80, 0xA0, 0xE8, 0xBA, 0xE5, 0x02, 0xB3, 0xA5,
    0x6C, 0x14, 0x14, 0xA4, 0x6D, 0xC0, 0xE2, 0xEE, 0x29, 0x59, 0x44, 0xFF, 0xE3, 0xEA, 0x00, 0x00};

TEST_F(UploadImages, WebpIsDecodedAndSentAsPng) {
    // Both limits are far above this file, so the change to PNG is due to its type alone. Being
    // small is not enough for a WebP to go unchanged.
    const auto result = load_image_data_url(write("sticker.webp", kWebp3x2), 512, 4 * kMiB);
    ASSERT_TRUE(result) << result.error();
    EXPECT_TRUE(result->data_url.starts_with("data:image/png;base64,"));
    EXPECT_EQ(result->stem, "sticker");
    const auto decoded = image_codec::decode(result->bytes);
    ASSERT_TRUE(decoded) << decoded.error();
    ASSERT_EQ(decoded->width, 3u);
    ASSERT_EQ(decoded->height, 2u);
    // Both formats are lossless, so the pixels are compared exactly. The last one keeps 255, 255,
    // 0 beside alpha 128: colours are not multiplied by alpha on the way.
    EXPECT_EQ(decoded->rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                                        255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 128}));

    std::vector<std::uint8_t> cut = kWebp3x2;
    // The first 30 of 64 bytes still identify the file as a WebP, so the error names a damaged
    // WebP and not an unknown format.
    cut.resize(30);
    const auto damaged = load_image_data_url(write("cut.webp", cut), 512, 4 * kMiB);
    ASSERT_FALSE(damaged);
    EXPECT_TRUE(damaged.error().starts_with("That file isn't an image Kestrava can read (damaged WebP")) << damaged.error();
}

TEST_F(UploadImages, ErrorsComeInTheInterfaceLanguage) {
    i18n::set_language("pt-BR");
    std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
    gif.resize(3 * kMiB, 0);
    const auto animated = load_image_data_url(write("anim.gif", gif), 512, 2 * kMiB);
    const auto missing = load_image_data_url(dir_ / "nothing.png", 512, 4 * kMiB);
    const auto empty = load_image_data_url(write("empty.png", {}), 512, 4 * kMiB);
    const auto photo = image_codec::encode_png(picture(300, 200, 24));
    ASSERT_TRUE(photo);
    const auto too_big = load_image_data_url(write("photo.png", *photo), 1024, 2048);
    // The messages were built while Portuguese was set and are kept in the results. Switching back
    // before those are checked matters because a failed ASSERT leaves the test at once.
    i18n::set_language("en-US");
    ASSERT_FALSE(animated);
    EXPECT_EQ(animated.error(), "GIFs animados precisam ter menos de 2048 KB.");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().starts_with("Não foi possível ler o arquivo: ")) << missing.error();
    ASSERT_FALSE(empty);
    EXPECT_TRUE(empty.error().starts_with("Esse arquivo não é uma imagem que o Kestrava consegue ler (")) << empty.error();
    ASSERT_FALSE(too_big);
    EXPECT_EQ(too_big.error(), "Essa imagem é grande demais (o limite é 2 KB).");
}

TEST_F(UploadImages, StemOfTheFileName) {
    // Only the last extension is dropped, and a leading dot does not start one. The names without
    // a usable extension load too, since the type comes from the bytes.
    const std::pair<const char*, const char*> cases[] = {{"cat.png", "cat"}, {".hidden", ".hidden"},
                                                         {"noext", "noext"}, {"a.b.jpg", "a.b"}};
    for (const auto& [name, stem] : cases) {
        const auto result = load_image_data_url(write(name, {0xFF, 0xD8, 0xFF}), 512, 4 * kMiB);
        ASSERT_TRUE(result) << name;
        EXPECT_EQ(result->stem, stem) << name;
    }
}

TEST(Lanczos, UniformImageStaysUniformAndTransparentPixelsLendNoColour) {
    image_codec::RgbaImage image{40, 30, std::vector<std::uint8_t>(40 * 30 * 4)};
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        // i / 4 is the pixel number and its remainder by 40 the column, so columns 0 to 19 are
        // opaque and 20 to 39 transparent.
        const bool left = (i / 4) % 40 < 20;
        image.rgba[i] = left ? 200 : 255;  // the right half is transparent red
        image.rgba[i + 1] = left ? 100 : 0;
        image.rgba[i + 2] = left ? 50 : 0;
        image.rgba[i + 3] = left ? 255 : 0;
    }
    // Each output column covers 4 source columns, and a Lanczos-3 kernel reaches 3 output pixels
    // to either side, or 12 source columns. Output columns 2 to 7 therefore mix both halves.
    // Without weighting by alpha, an even mix would give a red of about 227.
    const auto small = image_codec::resize_lanczos3(image, 10, 7);
    ASSERT_EQ(small.rgba.size(), 10u * 7u * 4u);
    for (std::uint32_t y = 0; y < 7; ++y)
        for (std::uint32_t x = 0; x < 10; ++x) {
            const std::uint8_t* p = &small.rgba[(y * 10 + x) * 4];
            // Almost invisible pixels are skipped, as their colour hardly shows.
            if (p[3] < 8) continue;
            // Every visible pixel keeps the opaque half's colour: no red bleeds in.
            EXPECT_NEAR(p[0], 200, 3) << x << "," << y;
            EXPECT_NEAR(p[1], 100, 3) << x << "," << y;
        }
    // Column 0 is centred on source column 2 and reaches only to about 14, so it stays fully
    // opaque. Column 9 reaches back to about 26 and stays fully transparent.
    EXPECT_EQ(small.rgba[3], 255);
    EXPECT_EQ(small.rgba[(9) * 4 + 3], 0);
}

}  // namespace
}  // namespace kestrava::ui
