/*
 * Checks the naming, copying and saving of an image, first through direct calls and then through
 * the request queue. In the queued path, request() notes what is wanted and poll(), called once
 * per frame, asks the registry for the bytes, hands them on and later returns the outcome. The
 * request is not passed to poll() as an argument but held between the two, so the last test runs
 * each one to its end. FakeDesktop stands for the clipboard and the save dialog, and FixedBytes
 * for the network.
 */
#include "media/media_copy.hpp"

#include <gtest/gtest.h>

#include "media/decode.hpp"
#include "media/registry.hpp"
#include "media/tests/image_fixtures.hpp"
#include "media/tests/pipeline_fixture.hpp"
#include "support/temp_dir.hpp"
#include "util/file_io.hpp"

namespace kestrava::media_copy {
namespace {

namespace fx = media_fixtures;

// The lock covers calls that arrive from another thread. Tests read the lists without it, once the
// outcome has come back.
class FakeDesktop final : public Desktop {
public:
    std::mutex mutex;
    std::vector<std::string> copied;
    // Empty means the user cancelled the save dialog.
    std::optional<std::filesystem::path> answer;
    std::vector<std::string> proposed;

    std::expected<void, std::string> copy_png(std::string png) override {
        std::lock_guard lock(mutex);
        copied.push_back(std::move(png));
        return {};
    }
    std::optional<std::filesystem::path> choose_save_path(const std::string&, const std::string& name) override {
        std::lock_guard lock(mutex);
        proposed.push_back(name);
        return answer;
    }
};

// An address without an answer stays Pending, so a request keeps loading until the test supplies
// its bytes.
class FixedBytes final : public media::BytesLoader {
public:
    std::unordered_map<std::string, media::BytesPoll> answers;
    std::vector<std::string> asked;
    std::string_view id() const override { return "fixed"; }
    media::BytesPoll load(media::Registry&, std::string_view uri) override {
        asked.emplace_back(uri);
        auto it = answers.find(std::string(uri));
        return it == answers.end() ? media::BytesPoll{media::Pending{}} : it->second;
    }
    void forget(std::string_view) override {}
    void forget_all() override {}
    std::size_t byte_size() const override { return 0; }
};

TEST(MediaCopy, DefaultFileNames) {
    const std::string jpeg = fx::jpeg(2, 2, fx::pattern(2, 2, true)), gif = fx::gif(2, 2, 1), png = fx::png(1, 1, {1, 2, 3, 4});
    // The strings made from literals are bound to the bytes reference by brace initialization, so
    // they live as long as the array.
    struct Case {
        const char* url;
        const std::string& bytes;
        const char* name;
    } cases[] = {{"https://cdn/attachments/1/2/photo.final.JPG?ex=1", jpeg, "photo.final.jpg"},
                 {"https://cdn/cat?size=1", gif, "cat.gif"},
                 {"https://cdn/dir/", png, "image.png"},
                 {"https://cdn/x.webp#frag", "RIFF0000WEBPVP8 ", "x.webp"},
                 {"plain", "unknown bytes", "plain.png"}};
    // Query and fragment are dropped and the extension comes out in line with the bytes: cat with
    // GIF data becomes cat.gif. An empty last segment becomes image, and unrecognized bytes get
    // .png.
    for (const auto& c : cases) EXPECT_EQ(default_file_name(c.url, c.bytes), c.name) << c.url;
}

TEST(MediaCopy, CopyOffersADecodedPngAndSaveWritesTheBytesUnchanged) {
    FakeDesktop desktop;
    const std::string gif = fx::gif(3, 2, 4);
    EXPECT_EQ(copy_image(gif, desktop), (Outcome{"Image copied.", false}));
    ASSERT_EQ(desktop.copied.size(), 1u);
    // Decoding the copied bytes again shows that the GIF went to the clipboard as a complete PNG
    // of the same size.
    auto pasted = media::decode_still(desktop.copied[0]);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->size, (media::Size{3, 2}));
    EXPECT_EQ(media::sniff_format(desktop.copied[0]), media::ImageFormat::png);
    EXPECT_TRUE(copy_image("not an image", desktop)->error);

    test_support::TempDir dir;
    EXPECT_FALSE(save_image("https://cdn/cat.gif", gif, desktop));  // cancelled: no toast
    desktop.answer = dir / "chosen.gif";
    EXPECT_EQ(save_image("https://cdn/cat.gif", gif, desktop), (Outcome{"Image saved.", false}));
    EXPECT_EQ(*util::read_file(dir / "chosen.gif"), gif);
    // The folder does not exist, so the write fails and the user gets an error outcome.
    desktop.answer = dir / "missing-dir" / "x.gif";
    EXPECT_TRUE(save_image("https://cdn/cat.gif", gif, desktop)->error);
    // The first entry comes from the cancelled save, so the name is proposed before the answer is
    // known.
    EXPECT_EQ(desktop.proposed.front(), "cat.gif");
}

TEST(MediaCopy, OneRequestAtATimeThroughThePipeline) {
    auto desktop = std::make_shared<FakeDesktop>();
    auto bytes = std::make_shared<FixedBytes>();
    media::Registry registry;
    registry.add(std::shared_ptr<media::BytesLoader>(bytes));
    fx::Repaints repaints;
    std::vector<int> delays;
    auto frame = [&] { return poll(registry, desktop, [&](int ms) { delays.push_back(ms); }, repaints.callback()); };

    // The second request replaces the first before any frame runs, so first.png is never asked
    // for. The loader sees the address without its fragment.
    request("https://cdn/first.png", false);
    request("https://cdn/second.png#f", false);
    EXPECT_TRUE(frame().empty());  // loading
    // While the bytes are loading, poll asks for another frame in 100 ms.
    EXPECT_EQ(delays, (std::vector<int>{100}));
    EXPECT_EQ(bytes->asked, (std::vector<std::string>{"https://cdn/second.png"}));

    bytes->answers["https://cdn/second.png"] = media::BytesReady{media::SharedBytes::adopt(fx::png(2, 2, fx::pattern(2, 2))), {}};
    std::vector<Outcome> seen;
    // The copy may finish after the frame that found the bytes, so frames repeat on each repaint
    // and their outcomes are collected.
    ASSERT_TRUE(repaints.until([&] {
        auto outcomes = frame();
        seen.insert(seen.end(), outcomes.begin(), outcomes.end());
        return !seen.empty();
    }));
    EXPECT_EQ(seen, (std::vector<Outcome>{{"Image copied.", false}}));
    EXPECT_EQ(desktop->copied.size(), 1u);

    bytes->answers["https://cdn/gone.png"] = media::LoadError{"HTTP status 404"};
    request("https://cdn/gone.png", true);
    // A load error is reported in the same frame, with a general text in place of the loader's
    // own. The next frame is empty because an outcome is handed out once.
    EXPECT_EQ(frame(), (std::vector<Outcome>{{"Couldn't load that image.", true}}));
    EXPECT_TRUE(frame().empty());
}

}  // namespace
}  // namespace kestrava::media_copy
