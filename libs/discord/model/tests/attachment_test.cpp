#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "discord/model/attachment.hpp"
#include "discord/model/origins.hpp"
#include "read_forms.hpp"
#include "support/temp_dir.hpp"

using namespace discord::model;
using model_test::read_error;
using model_test::read_ok;

TEST(Attachment, ReadingRules) {
    EXPECT_EQ(read_ok<Attachment>("{}"), Attachment{});
    auto sized = read_ok<Attachment>(R"({"width": null})");
    EXPECT_FALSE(sized.width || sized.height);
    EXPECT_EQ(read_error<Attachment>(R"({"width": 4294967296})"), "invalid value: integer `4294967296`, expected u32");
    EXPECT_EQ(read_error<Attachment>(R"({"width": 1.5})"), "invalid type: floating point `1.5`, expected u32");
    EXPECT_EQ(read_error<Attachment>(R"({"size": "12"})"), R"(invalid type: string "12", expected u64)");
    EXPECT_EQ(read_error<Attachment>(R"({"filename": null})"), "invalid type: null, expected a string");
    EXPECT_EQ(read_ok<Reaction>("{}"), Reaction{});
    EXPECT_EQ(read_error<Reaction>(R"({"emoji": null})"), "invalid type: null, expected struct ReactionEmoji");
    EXPECT_EQ(read_error<Reaction>(R"({"emoji": {"animated": null}})"), "invalid type: null, expected a boolean");
}

TEST(Attachment, IsImageByContentTypeElseByName) {
    struct Case {
        std::optional<std::string> content_type;
        std::string filename;
        bool image;
    };
    const Case cases[] = {
        {"image/webp", "a.txt", true}, {"video/mp4", "a.png", false}, {"image", "a.png", false},
        {"Image/png", "a.png", false}, {std::nullopt, "PHOTO.JPEG", true}, {std::nullopt, ".png", true},
        {std::nullopt, "png", false},  {std::nullopt, "a.bmp", false},     {std::nullopt, "x.tar.gif", true},
        {std::nullopt, "a.WebP", true}, {std::nullopt, "", false},
    };
    for (const auto& c : cases) {
        Attachment attachment;
        attachment.content_type = c.content_type;
        attachment.filename = c.filename;
        EXPECT_EQ(attachment.is_image(), c.image) << c.content_type.value_or("-") << " " << c.filename;
    }
}

TEST(Attachment, ReactionPathsAndEmojiAddresses) {
    struct Case {
        std::optional<std::uint64_t> id;
        std::optional<std::string> name;
        const char* path;
    };
    const Case cases[] = {
        {123, "blob", "blob:123"},          {123, std::nullopt, "_:123"},
        {std::nullopt, "\xF0\x9F\x91\x8D", "%F0%9F%91%8D"}, {std::nullopt, "a b", "a%20b"},
        {std::nullopt, std::nullopt, ""},   {std::nullopt, "-._~:/?", "-._~:%2F%3F"},
    };
    for (const auto& c : cases) {
        ReactionEmoji emoji;
        if (c.id) emoji.id = Id(*c.id);
        emoji.name = c.name;
        EXPECT_EQ(emoji.api_path(), c.path);
    }
    auto heart = ReactionEmoji::unicode("\xE2\x9D\xA4\xEF\xB8\x8F");
    EXPECT_EQ(heart, (ReactionEmoji{.id = std::nullopt, .name = "\xE2\x9D\xA4\xEF\xB8\x8F", .animated = false}));
    EXPECT_EQ(heart.api_path(), "%E2%9D%A4%EF%B8%8F");
    EXPECT_EQ(emoji_url(Id(123), true, 48), std::string(origins::cdn) + "/emojis/123.gif?size=48");
    EXPECT_EQ(emoji_url(Id(123), false, 48), std::string(origins::cdn) + "/emojis/123.png?size=48");
    EXPECT_EQ(percent_encode_bytes("a:b", false), "a%3Ab");
}

TEST(Attachment, UploadReadsSharedBytesOrTheFileAtSendTime) {
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3});
    Upload in_memory{"a.png", UploadSource{UploadSource::Bytes{bytes}}};
    EXPECT_EQ(in_memory.read_all()->get(), bytes.get());
    EXPECT_EQ(in_memory.read_all()->get(), bytes.get());

    test_support::TempDir dir;
    auto path = dir.path() / "f.bin";
    std::ofstream(path, std::ios::binary) << "hello";
    Upload on_disk{"f.bin", UploadSource{UploadSource::Path{path}}};
    auto read = on_disk.read_all();
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string((*read)->begin(), (*read)->end()), "hello");
    std::filesystem::remove(path);
    auto missing = on_disk.read_all();
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), std::errc::no_such_file_or_directory);
}

// A file that cannot be read gives the system's own reason, not a stand-in.
TEST(Attachment, UploadOfAnUnreadablePathGivesTheSystemsError) {
    test_support::TempDir dir;
    Upload folder{"d", UploadSource{UploadSource::Path{dir.path()}}};
    ASSERT_FALSE(folder.read_all());
    EXPECT_EQ(folder.read_all().error(), std::errc::is_a_directory);

    auto path = dir.path() / "locked.bin";
    std::ofstream(path, std::ios::binary) << "secret";
    std::filesystem::permissions(path, std::filesystem::perms::none);
    Upload locked{"locked.bin", UploadSource{UploadSource::Path{path}}};
    auto read = locked.read_all();
    if (::geteuid() == 0) {
        EXPECT_TRUE(read);  // the superuser reads whatever the permissions say
    } else {
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), std::errc::permission_denied);
    }
}
