/*
 * Checks the text forms that tie an animation together: the key made from a picture's URI, the
 * address to fetch got back from that key, and the frame number put on and taken off its end. The
 * last test covers the conversion of raw RGBA to premultiplied colour.
 */
#include "media/animation_keys.hpp"

#include <gtest/gtest.h>

namespace kestrava::video {
namespace {

// The first ".gif" gets a "?" if no query follows; a later one at the end of its part gets "~" in
// the fragment or "&" in the query. So "a.gif#b.gif" becomes "a.gif?#b.gif~" and is fetched as
// "a.gif".
TEST(AnimationKeys, KeysAndFetchUrls) {
    struct Case {
        const char* uri;
        const char* key;
        const char* fetch;
    } cases[] = {
        {"a.gif", "a.gif?", "a.gif"},
        {"a.gif?s=1", "a.gif?s=1", "a.gif?s=1"},
        {"a.gif#b.gif", "a.gif?#b.gif~", "a.gif"},
        {"x/a.gif?s=1#@thumb=5x5", "x/a.gif?s=1#@thumb=5x5", "x/a.gif?s=1"},
        {"a.gif#x.gif#y", "a.gif?#x.gif~#y", "a.gif"},
        {"b.png", "b.png", "b.png"},
        {"a.gif?x=1.gif", "a.gif?x=1.gif&", "a.gif?x=1.gif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        const std::string key = animation_key(c.uri);
        EXPECT_EQ(key, c.key);
        // A key given in place of a URI must find the same entry, so marks may not pile up.
        EXPECT_EQ(animation_key(key), key);
        EXPECT_EQ(fetch_url(key), c.fetch);
    }
}

// The last marker counts, a plus sign is accepted, and a number past 64 bits is refused rather
// than wrapped.
TEST(AnimationKeys, FrameUris) {
    EXPECT_EQ(split_vframe("k#vframe=12"), (std::pair<std::string, uint64_t>{"k", 12}));
    EXPECT_EQ(split_vframe("k#vframe=1#vframe=+3"), (std::pair<std::string, uint64_t>{"k#vframe=1", 3}));
    EXPECT_EQ(split_vframe(frame_uri("a.gif?", 7)), (std::pair<std::string, uint64_t>{"a.gif?", 7}));
    for (const char* uri : {"k#vframe=", "k#vframe=x", "k#vframe=-1", "k#vframe=18446744073709551616", "k"})
        EXPECT_FALSE(split_vframe(uri)) << uri;
    EXPECT_EQ(split_vframe("k#vframe=18446744073709551615")->second, UINT64_MAX);
}

// Scaling is done on linear light, so 255 at alpha 128 becomes 188, not 128.
TEST(ColorImage, PremultipliesInLinearLight) {
    // (value, alpha) -> premultiplied value
    auto image = color_image_from_rgba({200, 100, 0, 0, 200, 100, 0, 255, 255, 128, 0, 128, 188, 188, 188, 128}, {4, 1});
    ASSERT_TRUE(image);
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 200, 100, 0, 255, 188, 93, 0, 128, 138, 138, 138, 128};
    EXPECT_EQ(image->rgba, expected);
    EXPECT_EQ(color_image_from_rgba({1, 2, 3}, {1, 1}).error(), "cast_slice");
}

}  // namespace
}  // namespace kestrava::video
