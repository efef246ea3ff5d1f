#include <gtest/gtest.h>

#include <fstream>

#include "chat/composer_attachments.hpp"
#include "chat/tests/chat_fixture.hpp"

namespace kestrava::chat {
namespace {

using namespace testing;

class AttachmentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("kestrava-attach-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path file(const std::string& name, const std::string& content) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::filesystem::path dir_;
};

TEST(AttachmentNames, ImagesAndPlainNames) {
    const std::pair<const char*, bool> images[] = {{"Photo.JPG", true}, {"a.png", true}, {"x.jpeg", true},
                                                   {"y.GiF", true},     {"z.webp", true}, {"b.bmp", true},
                                                   {"notes.txt", false}, {"png", false}, {"a.png.zip", false}};
    for (const auto& [name, image] : images) EXPECT_EQ(is_image_file_name(name), image) << name;
    EXPECT_EQ(attachment_name("/home/me/notes.txt"), "notes.txt");
    EXPECT_EQ(attachment_name("/home/me/.."), "file");
    EXPECT_EQ(attachment_name("/home/me/"), "file");
    EXPECT_EQ(attachment_name(std::string("/tmp/bad\xff.txt")), "bad\uFFFD.txt");
}

TEST_F(AttachmentsTest, TwelveFilesAttachTenAndRefuseTwice) {
    Store store = world();
    std::vector<std::filesystem::path> paths;
    for (int i = 0; i < 12; ++i) paths.push_back(file("f" + std::to_string(i) + ".txt", "abc"));
    PendingAttachments pending;
    const auto toasts = pending.attach_files(store, kChannel, paths);
    EXPECT_EQ(pending.list(kChannel).size(), 10u);
    EXPECT_EQ(toasts, std::vector<std::string>(2, "You can upload up to 10 files at once."));
    // Another channel has its own list, and keys never repeat.
    EXPECT_FALSE(pending.add_image(store, kDm, std::make_shared<const std::vector<std::uint8_t>>(4, 1)));
    EXPECT_FALSE(pending.add_image(store, kDm, std::make_shared<const std::vector<std::uint8_t>>(4, 2)));
    const auto dm = pending.list(kDm);
    ASSERT_EQ(dm.size(), 2u);
    EXPECT_EQ(dm[0].name, "image.png");
    EXPECT_NE(dm[0].key, dm[1].key);
    EXPECT_TRUE(dm[0].key.starts_with("bytes://upload/") && dm[0].key.ends_with("/image.png"));
    EXPECT_EQ(dm[0].size, 4u);
}

TEST_F(AttachmentsTest, ImagesInMemoryOthersOnDiskUnreadableReported) {
    Store store = world();
    PendingAttachments pending;
    const std::filesystem::path paths[] = {file("Photo.JPG", "jpegbytes"), file("notes.txt", "hello"), dir_ / "gone.png",
                                           dir_ / ".."};
    const auto toasts = pending.attach_files(store, kChannel, paths);
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_TRUE(toasts[0].starts_with("Couldn't read gone.png: ")) << toasts[0];
    EXPECT_TRUE(toasts[1].starts_with("Couldn't read file: ")) << toasts[1];  // ".." is a folder
    const auto list = pending.list(kChannel);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].image);
    ASSERT_TRUE(std::holds_alternative<discord::model::UploadSource::Bytes>(list[0].source.where));
    EXPECT_EQ(list[0].size, 9u);
    EXPECT_FALSE(list[1].image);
    EXPECT_TRUE(std::holds_alternative<discord::model::UploadSource::Path>(list[1].source.where));
    EXPECT_EQ(list[1].size, 5u);

    pending.remove(kChannel, 0);
    pending.remove(kChannel, 7);  // out of range: nothing
    const auto uploads = pending.take_uploads(kChannel);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].name, "notes.txt");
    EXPECT_TRUE(pending.list(kChannel).empty());
}

TEST(AttachmentRights, WithoutTheRightNothingIsAdded) {
    Store store = world();
    discord::model::Role& everyone = store.guilds[kGuild].roles[0];
    everyone.permissions = std::to_string(0x400 | 0x800);  // view and send, no attach
    store.my_roles[kGuild] = {};
    PendingAttachments pending;
    const auto refused = pending.add_image(store, kChannel, std::make_shared<const std::vector<std::uint8_t>>(1, 0));
    EXPECT_EQ(refused, "You don't have permission to attach files");
    EXPECT_TRUE(pending.list(kChannel).empty());
    EXPECT_FALSE(pending.add_image(store, kDm, std::make_shared<const std::vector<std::uint8_t>>(1, 0)));  // a DM is not checked
}

TEST(Paste, FilesThenImageThenText) {
    const auto files = classify_paste({"# copied\r\nfile:///home/me/a%20b.txt\r\nfile://localhost/tmp/c.png\nhttps://x/y", "PNG", "a"});
    ASSERT_TRUE(files && std::holds_alternative<PastedFiles>(*files));
    EXPECT_EQ(std::get<PastedFiles>(*files).paths,
              (std::vector<std::filesystem::path>{"/home/me/a b.txt", "/tmp/c.png"}));
    const auto image = classify_paste({"https://only.web/x", "PNG", "text"});
    ASSERT_TRUE(image && std::holds_alternative<PastedImage>(*image));
    EXPECT_EQ(std::get<PastedImage>(*image).png->size(), 3u);
    const auto text = classify_paste({std::nullopt, std::nullopt, "one\r\ntwo\rthree"});
    ASSERT_TRUE(text && std::holds_alternative<PastedText>(*text));
    EXPECT_EQ(std::get<PastedText>(*text).text, "one\ntwo\rthree");
    EXPECT_FALSE(classify_paste({std::nullopt, "", ""}));
    EXPECT_TRUE(paths_from_uri_list("file:///bad%zz\nfile:///nul%00x").empty());
}

}  // namespace
}  // namespace kestrava::chat
