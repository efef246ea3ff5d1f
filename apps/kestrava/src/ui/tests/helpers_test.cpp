// The window-free helpers: JSON getters, CDN image URLs, people and servers,
// and the shape helpers.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <imgui/imgui.h>
#include <unicode/locid.h>

#include "discord/model/user.hpp"
#include "i18n/i18n.hpp"
#include "ui/animation_switches.hpp"
#include "ui/colors.hpp"
#include "ui/gradient.hpp"
#include "ui/image_url.hpp"
#include "ui/json_get.hpp"
#include "ui/relative_time.hpp"
#include "ui/person.hpp"
#include "ui/shapes.hpp"

namespace kestrava::ui {
namespace {

// Checks small UI helpers by feeding them tables of inputs and expected results, and streams the
// input or a label into most table checks so that a failure names its row. Several helpers depend
// on process-wide state: the animation switches, ICU's default locale, the interface language and
// the display-name settings. Tests that change such state put a known value back, because later
// tests run in the same process. The icon helpers also cache by name and colour, so the texts
// handed to them use names that do not collide.
TEST(JsonGetters, AcceptOnlyNonNegativeIntegersThatFit) {
    // Numbers come both bare and as decimal strings. Boost.JSON parses 7 as a signed integer but
    // 18446744073709551615 (2^64 − 1) as an unsigned one, so the getter has to accept both kinds.
    // "over" is 2^64, one too large.
    const auto v = boost::json::parse(R"({"plus":"+42","neg":"-1","junk":"4x","empty":"","sign":"+","max":18446744073709551615,
        "over":"18446744073709551616","maxs":"18446744073709551615","float":3.0,"negn":-3,"null":null,"n":7,"s":"text"})");
    struct Case {
        const char* key;
        std::optional<std::uint64_t> expected;
    };
    // A leading plus is accepted only with digits after it: "+42" gives 42, "+" gives nothing. 3.0
    // is refused although it is a whole number, because it is stored as a double.
    const Case cases[] = {{"plus", 42},     {"neg", std::nullopt},   {"junk", std::nullopt}, {"empty", std::nullopt},
                          {"sign", std::nullopt}, {"max", 18446744073709551615ull}, {"over", std::nullopt},
                          {"maxs", 18446744073709551615ull}, {"float", std::nullopt}, {"negn", std::nullopt},
                          {"null", std::nullopt}, {"missing", std::nullopt}, {"n", 7}, {"s", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(json::get_u64(v, c.key), c.expected) << c.key;
        // This variant folds absent and malformed values into 0, so a caller cannot tell them from
        // a real 0.
        EXPECT_EQ(json::get_u64_or_zero(v, c.key), c.expected.value_or(0)) << c.key;
    }
    EXPECT_EQ(json::get_str(v, "s"), "text");
    // A number is not turned into text: "n" holds 7 and still reads as an empty string, like a
    // missing key.
    EXPECT_EQ(json::get_str(v, "n"), "");
    EXPECT_EQ(json::get_str(v, "missing"), "");
    // Looking up a key in an array yields the empty result instead of throwing, and "0" is not
    // taken as an index.
    const boost::json::value not_object = boost::json::parse("[1,2]");
    EXPECT_EQ(json::get_u64(not_object, "0"), std::nullopt);
    EXPECT_EQ(json::get_str(not_object, "0"), "");
}

class ImageUrls : public ::testing::Test {
protected:
    // Each test starts with animation off, so a URL takes its still form until the test switches
    // animation on.
    void SetUp() override { animation::set_animate_now(false); }
    void TearDown() override {
        animation::set_animate_now(true);
        // Frame sources installed by the tests can capture locals by reference, so the source must
        // be removed before another test asks for a frame.
        animation::set_frame_source(nullptr);
    }
    const std::string cdn = cdn_prefix();
};

TEST_F(ImageUrls, StillFormsWithoutAnimation) {
    // On the CDN's avatar and emoji paths .gif becomes .png: the query stays, a fragment is
    // dropped and a doubled .gif.gif collapses into one .png. Attachments and other hosts keep
    // their file name and get "#still" in place of any fragment. A .gif inside the query is no
    // extension, so the last URL comes back unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {cdn + "avatars/1/a_x.gif?size=128", cdn + "avatars/1/a_x.png?size=128"},
        {cdn + "avatars/1/x.png", cdn + "avatars/1/x.png"},
        {cdn + "avatars/1/a_x.gif.gif", cdn + "avatars/1/a_x.png"},
        {cdn + "emojis/5.gif#frag", cdn + "emojis/5.png"},
        {"https://example.com/cat.gif#t=1", "https://example.com/cat.gif#still"},
        {cdn + "attachments/1/2/cat.gif", cdn + "attachments/1/2/cat.gif#still"},
        {cdn + "avatars/1/x.png?f=.gif", cdn + "avatars/1/x.png?f=.gif"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(still_image_url(in), out) << in;
}

TEST_F(ImageUrls, AnimatedFrameReplacesTheStillFormOnlyWhenAllowed) {
    // The marker is appended to whatever URL the source receives. The later result "a_x.gif@frame"
    // therefore also shows that "#f" was stripped before the source was asked.
    animation::set_frame_source([](std::string_view url, bool) { return std::string(url) + "@frame"; });
    // With a source installed but animation off, the still form is still returned.
    EXPECT_EQ(still_image_url(cdn + "avatars/1/a_x.gif#f"), cdn + "avatars/1/a_x.png");
    animation::set_animate_now(true);
    EXPECT_EQ(still_image_url(cdn + "avatars/1/a_x.gif#f"), cdn + "avatars/1/a_x.gif@frame");
    // Reduced motion wins over animate_now, which is still on here.
    animation::set_reduced_motion(true);
    EXPECT_EQ(still_image_url(cdn + "avatars/1/a_x.gif#f"), cdn + "avatars/1/a_x.png");
    // The fixture's TearDown does not reset this switch, so the test has to do it.
    animation::set_reduced_motion(false);
}

TEST_F(ImageUrls, EmojiAndDecorationAndSize) {
    // While animation is off, an animated emoji gets the same .png URL as a still one.
    EXPECT_EQ(emoji_url(12, true, 48), cdn + "emojis/12.png?size=48");
    EXPECT_EQ(emoji_url(12, false, 48), cdn + "emojis/12.png?size=48");

    discord::model::User user;
    EXPECT_EQ(avatar_decoration_url(user, true), std::nullopt);
    user.avatar_decoration_data = discord::model::AvatarDecoration{"a_", std::nullopt};
    // Without animation the decoration is requested with passthrough=false, even though its asset
    // name starts with "a_".
    EXPECT_EQ(avatar_decoration_url(user, true), cdn + "avatar-decoration-presets/a_.png?size=96&passthrough=false");
    animation::set_animate_now(true);
    std::vector<std::string> asked;
    animation::set_frame_source([&](std::string_view url, bool) {
        // The URL arrives as a view, so it is copied into a string to stay readable after the
        // call.
        asked.emplace_back(url);
        return std::optional<std::string>("frame");
    });
    EXPECT_EQ(avatar_decoration_url(user, true), "frame");
    // The frame source is asked for the passthrough=true form, which differs from the still URL
    // above.
    EXPECT_EQ(asked.back(), cdn + "avatar-decoration-presets/a_.png?size=96&passthrough=true");
    // Without the "a_" prefix the asset counts as still: the source would answer "frame", yet the
    // passthrough=false URL is returned.
    user.avatar_decoration_data = discord::model::AvatarDecoration{"a", std::nullopt};
    EXPECT_EQ(avatar_decoration_url(user, true), cdn + "avatar-decoration-presets/a.png?size=96&passthrough=false");

    // An existing size value is replaced, even an empty one, and the other parameters keep their
    // place. A URL without a size parameter is left alone; none is added.
    EXPECT_EQ(with_size_param("https://x/y.png?size=64&x=1", 256), "https://x/y.png?size=256&x=1");
    EXPECT_EQ(with_size_param("https://x/y.png?size=&x=1", 16), "https://x/y.png?size=16&x=1");
    EXPECT_EQ(with_size_param("https://x/y.png?w=1", 256), "https://x/y.png?w=1");
}

// ASCII names take a path of their own; each must read as ICU's lower case in the default locale.
TEST(ImageUrlOrigins, OnlyTheServicesMediaHostsAreLoaded) {
    // The scheme must be https and the whole host must match. In the fourth URL the known name is
    // only the start of a longer host, and in the fifth it stands before the "@", where it is user
    // info and not the host. A bare "/" with no path after it is refused too.
    const std::pair<const char*, bool> cases[] = {
        {"https://cdn.discordapp.com/icons/1/a.png", true},
        {"https://media.discordapp.net/attachments/1/2/a.png", true},
        {"https://cdn.discordapp.com/", false},
        {"https://cdn.discordapp.com.evil.example/a.png", false},
        {"https://cdn.discordapp.com@evil.example/a.png", false},
        {"http://cdn.discordapp.com/a.png", false},
        {"https://x", false},
        {"", false},
    };
    for (const auto& [url, loaded] : cases) EXPECT_EQ(kestrava::ui::is_service_media_url(url), loaded) << url;
}

TEST(Person, LoweredNamesAreIcusLowerCaseInTheDefaultLocale) {
    // ICU's default locale belongs to the whole process, so it is saved before the loop changes
    // it.
    const icu::Locale before = icu::Locale::getDefault();
    // The same letter lowers differently by locale. In English "İ" becomes i plus the combining
    // dot U+0307 and "I" becomes i; in Turkish "İ" becomes a plain i and "I" the dotless U+0131,
    // which Azerbaijani shares.
    const std::pair<const char*, std::vector<std::pair<const char*, const char*>>> cases[] = {
        {"en", {{"Alice B.", "alice b."}, {"ZOË", "zoë"}, {"", ""}, {"Ivo", "ivo"}, {"İpek", "i\u0307pek"}}},
        {"tr", {{"Alice", "alice"}, {"Ivo", "\u0131vo"}, {"İpek", "ipek"}}},
        {"az", {{"IRA", "\u0131ra"}}},
    };
    for (const auto& [locale, names] : cases) {
        // ICU calls do nothing when handed a status that already holds a failure, so each locale
        // starts with a fresh one.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(locale), status);
        ASSERT_TRUE(U_SUCCESS(status));
        for (const auto& [name, lowered] : names) EXPECT_EQ(lowered_name(name), lowered) << locale << ": " << name;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(before, status);
}

TEST(Person, AvatarColourInitialAndStatus) {
    EXPECT_EQ(avatar_color_index("a"), 1u);
    EXPECT_EQ(avatar_fallback_color("a"), Color32::from_rgb(0x6e, 0x66, 0x5f));
    // The index depends on the name alone, so a person keeps the same fallback colour between
    // calls.
    EXPECT_EQ(avatar_color_index("Some Name"), avatar_color_index("Some Name"));
    // Upper-casing uses full case mapping, so one letter can give two: "ß" becomes "SS". Code that
    // lays out the initial must not assume a single character.
    const std::pair<const char*, const char*> initials[] = {
        {"alice", "A"}, {"élodie", "É"}, {"ßtraße", "SS"}, {"Bob", "B"}, {"", ""}, {"1st", "1"}};
    for (const auto& [name, initial] : initials) EXPECT_EQ(avatar_initial(name), initial) << name;
    EXPECT_EQ(status_color("online"), Color32::from_rgb(0x4c, 0xb5, 0x9b));
    EXPECT_EQ(status_color("mobile"), status_color("online"));
    // Status names are case-sensitive: "Online" does not match "online" and gets the gray.
    EXPECT_EQ(status_color("Online"), Color32::from_rgb(0x85, 0x7e, 0x78));
    EXPECT_EQ(status_color("dnd"), Color32::from_rgb(0xe5, 0x48, 0x4d));
}

TEST(Person, Acronyms) {
    // The first character of each word is kept in its own case, and runs of blanks count as one
    // gap. The no-break space U+00A0 and the ideographic space U+3000 also separate words. A name
    // with no words gives "?", not an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"My Cool Server", "MCS"}, {"  a   b  ", "ab"}, {"über straße", "üs"}, {"", "?"}, {" \t\u3000", "?"},
        {"x\u00a0y", "xy"}};
    for (const auto& [name, expected] : cases) EXPECT_EQ(acronym(name), expected) << name;
}

TEST(Shapes, RailOutlineHas76PointsClockwiseInsideTheRect) {
    // The sides are 50 long, so a corner reaches 0.436363 × 50 ≈ 21.8 along each edge. The outline
    // starts at (10, 41.8) on the left edge.
    const ondrel::Rect rect{{10, 20}, {60, 70}};
    const auto points = outline_points(rect);
    // Fixed indices follow, so a wrong count must end the test here. The 76 points are 19 per
    // corner: 0–18 top left, 19–37 top right, 38–56 bottom right, 57–75 bottom left.
    ASSERT_EQ(points.size(), 76u);
    EXPECT_FLOAT_EQ(points.front().x, 10.0f);
    EXPECT_NEAR(points.front().y, 20.0f + 0.436363f * 50.0f, 1e-4);
    EXPECT_NEAR(points[18].x, 10.0f + 0.436363f * 50.0f, 1e-4);  // end of the top-left corner
    EXPECT_FLOAT_EQ(points[18].y, 20.0f);
    EXPECT_NEAR(points[19].x, 60.0f - 0.436363f * 50.0f, 1e-4);  // top-right starts mirrored
    EXPECT_FLOAT_EQ(points[37].x, 60.0f);
    EXPECT_NEAR(points[56].x, 60.0f - 0.436363f * 50.0f, 1e-4);  // bottom-right ends on the bottom edge
    EXPECT_FLOAT_EQ(points[56].y, 70.0f);
    EXPECT_FLOAT_EQ(points[75].x, 10.0f);
    // Clockwise on screen (y down): positive shoelace area.
    double area = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        // The modulo closes the outline by joining point 75 back to point 0.
        const auto& b = points[(i + 1) % points.size()];
        area += a.x * b.y - b.x * a.y;
    }
    EXPECT_GT(area, 0.0);
    // The corner curves may touch the edges but not bulge past them, and no tolerance is allowed.
    for (const auto& p : points) {
        EXPECT_GE(p.x, 10.0f);
        EXPECT_LE(p.x, 60.0f);
        EXPECT_GE(p.y, 20.0f);
        EXPECT_LE(p.y, 70.0f);
    }
}

TEST(Shapes, ClipPolygonAtX) {
    using P = ondrel::Pos2;
    // Results are compared point by point, so the order and the starting corner matter as well as
    // the shape.
    const std::vector<P> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        float x;
        bool keep_left;
        std::vector<P> expected;
    };
    // Cutting at 5 puts a new point on each of the two crossed edges, in walking order. With the
    // right side kept, (0, 0) falls away and the result starts at the crossing (5, 0). A line
    // beyond the square yields either nothing or the untouched square, depending on the side kept.
    const Case cases[] = {
        {5, true, {{0, 0}, {5, 0}, {5, 10}, {0, 10}}},
        {5, false, {{5, 0}, {10, 0}, {10, 10}, {5, 10}}},
        {-1, true, {}},
        {20, false, {}},
        {20, true, square},
        {-1, false, square},
        {10, true, square},  // points on the line are kept, no crossing is added
    };
    for (const auto& c : cases) EXPECT_EQ(clip_polygon_at_x(square, c.x, c.keep_left), c.expected) << c.x << c.keep_left;
    const std::vector<P> triangle = {{0, 0}, {10, 10}, {0, 10}};
    // The slanted edge from (0, 0) to (10, 10) is cut at (5, 5), so y is interpolated along the
    // edge.
    EXPECT_EQ(clip_polygon_at_x(triangle, 5, false), (std::vector<P>{{5, 5}, {10, 10}, {5, 10}}));
    EXPECT_TRUE(clip_polygon_at_x({}, 1, true).empty());
}

}  // namespace
}  // namespace kestrava::ui

#include "ui/tinted_svg.hpp"

namespace kestrava::ui::icons {
namespace {

std::string text_of(const SvgBytes& bytes) { return std::string(bytes->begin(), bytes->end()); }

TEST(TintedSvg, BuiltInIconsByNameAndColour) {
    // IM_COL32 puts red in the low byte by default, so the helper has to unpack the channels to
    // write "ff0000" in red, green, blue order.
    const auto red = tinted_svg("gift", IM_COL32(255, 0, 0, 255));
    ASSERT_TRUE(red);
    EXPECT_EQ(red->uri, "bytes://settings-gift-ff0000.svg");
    const std::string svg = text_of(red->bytes);
    EXPECT_TRUE(svg.starts_with(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="#ff0000">)"));
    // Both searches land on the same offset when the first path is the one carrying the even-odd
    // attributes.
    EXPECT_EQ(svg.find(R"(<path fill-rule="evenodd" clip-rule="evenodd" d=")"), svg.find("<path")) << "first path even-odd";
    EXPECT_EQ(tinted_svg("gift", IM_COL32(255, 0, 0, 255))->bytes, red->bytes) << "the same shared bytes again";
    const auto green = tinted_svg("gift", IM_COL32(0, 255, 0, 255));
    EXPECT_EQ(green->uri, "bytes://settings-gift-00ff00.svg");
    EXPECT_NE(green->bytes, red->bytes);
    // Names must match in full: "notifications-x" finds nothing although "notifications" is an
    // icon.
    for (const char* missing : {"", "abc", "notifications-x", "unknownicon"}) EXPECT_FALSE(tinted_svg(missing, 0)) << missing;
    const char* all[] = {"account", "privacy", "messaging", "notifications", "zovar", "boost", "subscriptions", "gift",
                         "billing", "voice", "appearance", "accessibility", "system", "language", "activity",
                         "connections", "experimental", "developer", "logout", "search-at", "search-has", "search-more"};
    for (const char* name : all) EXPECT_TRUE(tinted_svg(name, 0)) << name;
}

TEST(SvgIconCache, OneDocumentPerNameAndColourWithOurColourPlacedFirst) {
    const std::string_view svg = R"(<svg color="red" viewBox="0 0 2 2"><rect fill="currentColor"/></svg>)";
    // Here the colour is a plain 0xRRGGBB number, unlike the packed ImGui colour that tinted_svg
    // takes.
    const auto first = svg_icon_source("upload", svg, 0x4A4C52);
    EXPECT_EQ(first.uri, "bytes://add-server-upload-4a4c52.svg");
    const auto text = [](const SvgIconSource& source) { return std::string(source.bytes.begin(), source.bytes.end()); };
    // The new attribute goes directly after "<svg " and the document's own color attribute stays
    // behind it.
    EXPECT_EQ(text(first), R"(<svg color="#4a4c52" color="red" viewBox="0 0 2 2"><rect fill="currentColor"/></svg>)");
    // The different document passed here is ignored, because name and colour already have an
    // entry. A name must therefore stand for one document only.
    const auto again = svg_icon_source("upload", "<svg other/>", 0xFF4A4C52);
    EXPECT_EQ(again.bytes.data(), first.bytes.data()) << "the alpha is no part of the key; one buffer";
    EXPECT_EQ(again.uri.data(), first.uri.data());
    // Small values are padded to six hex digits, so 0x000001 becomes "000001".
    const auto other = svg_icon_source("upload", svg, 0x000001);
    EXPECT_EQ(other.uri, "bytes://add-server-upload-000001.svg");
    EXPECT_NE(other.bytes.data(), first.bytes.data());
    // The search text includes the space after "<svg"; this input ends right after the tag name,
    // so nothing is inserted.
    EXPECT_EQ(text(svg_icon_source("test-plain", "<path/> <svg", 0x123456)), "<path/> <svg")
        << "no \"<svg \": unchanged";
    EXPECT_EQ(text(svg_icon_source("test-twice", "<svg a/><svg b/>", 0xABCDEF)),
              R"(<svg color="#abcdef" a/><svg b/>)") << "only the first root";
}

TEST(TintedSvg, TintInsertsTheFillAfterTheRootTag) {
    const auto out = tint_svg("logo-test-1", R"(<svg width="2" height="2"><rect/></svg>)", 0x12AB0F);
    // The fill is written in upper-case hex, unlike the lower-case colours of the other two
    // helpers.
    EXPECT_EQ(text_of(out), R"(<svg fill="#12AB0F" width="2" height="2"><rect/></svg>)");
    // Both the document and the colour differ from the first call, yet the first result returns.
    // The colour is no part of the lookup, so a caller that needs several tints must give each its
    // own key.
    EXPECT_EQ(tint_svg("logo-test-1", "<svg other>", 0), out) << "cached by key";
    EXPECT_EQ(text_of(tint_svg("logo-test-2", "<nosvg/>", 0x0)), "<nosvg/>");
}

}  // namespace
}  // namespace kestrava::ui::icons

#include "ui/display_name.hpp"

namespace kestrava::ui {
namespace {

TEST(DisplayNames, FontsSpacingAndDerivedColours) {
    discord::model::DisplayNameStyle style;
    style.font_id = 5;
    const FontId base = default_font(14.0f);
    EXPECT_EQ(display_name_font(&style, base), base) << "no face for id 5";
    // A style's font id takes effect only once a face is registered for it; until then the base
    // font is returned.
    set_display_name_faces({5});
    EXPECT_EQ(display_name_font(&style, base).family, FontFamily::name("dns-5"));
    EXPECT_EQ(display_name_font(nullptr, base), base);
    // The switch overrides a registered face: id 5 is still registered, but the base font comes
    // back.
    set_display_name_styles(false);
    EXPECT_EQ(display_name_font(&style, base), base) << "switched off";
    set_display_name_styles(true);
    // The registered faces outlive the test, so the list is emptied again.
    set_display_name_faces({});

    // Id 99 shows the fallback: an id without a factor of its own gets no extra spacing.
    const std::pair<std::uint32_t, float> spacing[] = {{3, 0.04f}, {4, 0}, {6, 0.01f}, {7, 0.02f}, {8, 0.02f},
                                                       {10, 0.01f}, {12, 0.03f}, {14, 0.03f}, {99, 0}};
    for (const auto& [id, factor] : spacing) EXPECT_FLOAT_EQ(letter_spacing_factor(id), factor) << id;

    // Pure red has HSL lightness 0.5. The expected values are the same hue at other lightnesses:
    // 0.6 gives (255, 51, 51), 0.2 gives (102, 0, 0) and 0.1 gives (51, 0, 0).
    const NameColors red = name_colors(0xff0000);
    EXPECT_EQ(red.c0, Color32::from_rgb(255, 0, 0));
    EXPECT_EQ(red.light, Color32::from_rgb(255, 51, 51));
    EXPECT_EQ(red.dark, Color32::from_rgb(102, 0, 0));
    EXPECT_EQ(red.darker, Color32::from_rgb(51, 0, 0));
    EXPECT_EQ(red.brighter, Color32::from_rgb(255, 51, 51));
    const NameColors gray = name_colors(0x808080);
    EXPECT_EQ(gray.dark, Color32::from_rgb(51, 51, 51)) << "no saturation: lightness 0.4 × 0.5";
}

}  // namespace
}  // namespace kestrava::ui

#include "ui/chips.hpp"

namespace kestrava::ui {
namespace {

TEST(BadgeItems, ImageAndLabelFollowTheVariantOfTheCurrentKey) {
    // The current key "gold" selects variants[1], which is why the altered copies below edit that
    // entry.
    const BadgeItem base{"Quest Badge", "Completed", "gold", "https://cdn/default.png",
                         {{"silver", "Silver", "https://cdn/silver.png"}, {"gold", "Gold", "https://cdn/gold.png"}}};
    struct Case {
        const char* what;
        BadgeItem item;
        std::optional<std::string> image;
        std::string label;
    };
    BadgeItem no_match = base, untexted = base, unpictured = base, bare = base;
    no_match.current_key = "bronze";
    untexted.variants[1].text.reset();
    unpictured.variants[1].image_url.reset();
    bare.current_key = "none", bare.default_image_url.reset();
    // Image and label fall back separately. A matching variant without text keeps its own picture
    // but shows the plain name, and one without a picture uses the default image but keeps
    // "Completed Gold".
    const Case cases[] = {
        {"variant matches", base, "https://cdn/gold.png", "Completed Gold"},
        {"no variant matches", no_match, "https://cdn/default.png", "Quest Badge"},
        {"matching variant without text", untexted, "https://cdn/gold.png", "Quest Badge"},
        {"matching variant without image", unpictured, "https://cdn/default.png", "Completed Gold"},
        {"neither image", bare, std::nullopt, "Quest Badge"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(badge_item_image(c.item), c.image) << c.what;
        EXPECT_EQ(badge_item_label(c.item), c.label) << c.what;
    }
}

// The rows fit 256 × height / width, rounded and held between 32 and 512: 1000 by 600 gives 153.6,
// so 154, while 4000 by 100 gives 6.4 and is raised to 32. An empty window also gives 32, so a
// zero width must not reach the division.
TEST(ThemeGradient, TextureHeightFollowsTheWindowShape) {
    const std::pair<ImVec2, std::uint32_t> cases[] = {
        {{1000, 500}, 128}, {{1000, 600}, 154}, {{4000, 100}, 32}, {{100, 4000}, 512}, {{0, 0}, 32}};
    for (const auto& [screen, height] : cases) EXPECT_EQ(gradient_texture_height(screen), height) << screen.x;
}

TEST(ThemeGradient, ColourAtAPointUnderTheOverlay) {
    // The colour depends on a position within the window, so an ImGui context with a display size
    // has to exist first.
    ImGuiContext* imgui = ImGui::CreateContext();
    ImGui::GetIO().DisplaySize = {100, 50};
    style::Theme theme = style::Theme::from_name("dark");
    const style::Colour base = style::Colour::from_rgb(1, 2, 3);
    EXPECT_EQ(gradient_color(0, theme, base, {10, 10}), base) << "no gradient";
    // A gradient without stops behaves like no gradient, and the base colour is returned.
    theme.gradient = style::Gradient{};
    EXPECT_EQ(gradient_color(0, theme, base, {10, 10}), base) << "no stops";
    const style::Colour white = style::Colour::from_rgb(255, 255, 255);
    // Both stops are white, so the point and the angle cannot affect the result and only the
    // overlay changes it.
    theme.gradient = style::Gradient{{{white, 0.0f}, {white, 1.0f}}, 0.0f};
    theme.gradient_overlay = style::Colour::from_rgb(0, 0, 0);
    // The first argument of gradient_color picks one of these alphas. An alpha of 0 leaves white
    // as it is, and 2.0 acts as 1 and gives full black.
    theme.gradient_overlay_alpha = {0.7f, 0.0f, 2.0f};
    // g = 179: 255 × (1 − 179/255) = 76.
    EXPECT_EQ(gradient_color(0, theme, base, {10, 10}), style::Colour::from_rgb(76, 76, 76));
    EXPECT_EQ(gradient_color(1, theme, base, {10, 10}), white);
    EXPECT_EQ(gradient_color(2, theme, base, {10, 10}), style::Colour::from_rgb(0, 0, 0));
    ImGui::DestroyContext(imgui);
}

// The language is process-wide: English keys again when a test ends.
class Formatters : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so this runs after every one of them,
    // including those that end early.
    ~Formatters() override { i18n::set_language("en-US"); }
};

TEST_F(Formatters, RelativeTimeBands) {
    constexpr std::int64_t day = 86400;
    // Zero and negative offsets read as past, positive ones as future. The rows sit on band edges:
    // 44 is still seconds and 45 a minute; 2670 s is 44.5 minutes and rounds up to 45, while 2700
    // s already reads as an hour. The minimum value has a magnitude of 2^63, which does not fit
    // the signed type, so it cannot simply be negated; divided by 365-day years it rounds to
    // 292471208678.
    const std::tuple<std::int64_t, std::string, std::string> cases[] = {
        {0, "a few seconds ago", "há alguns segundos"},
        {-44, "a few seconds ago", "há alguns segundos"},
        {44, "in a few seconds", "em alguns segundos"},
        {45, "in a minute", "em um minuto"},
        {-89, "a minute ago", "há um minuto"},
        {90, "in 2 minutes", "em 2 minutos"},
        {2670, "in 45 minutes", "em 45 minutos"},
        {2700, "in an hour", "em uma hora"},
        {-3 * 3600, "3 hours ago", "há 3 horas"},
        {27 * day, "in a month", "em um mês"},
        {45 * day, "in 2 months", "em 2 meses"},
        {319 * day, "in 10 months", "em 10 meses"},
        {320 * day, "in a year", "em um ano"},
        {548 * day, "in 2 years", "em 2 anos"},
        {std::numeric_limits<std::int64_t>::min(), "292471208678 years ago", "há 292471208678 anos"},
    };
    for (const auto& [seconds, english, portuguese] : cases) {
        // The language is set again on every pass, because the previous one ended in Portuguese.
        i18n::set_language("en-US");
        EXPECT_EQ(relative_time(seconds), english) << seconds;
        i18n::set_language("pt-BR");
        EXPECT_EQ(relative_time(seconds), portuguese) << seconds;
    }
}

TEST_F(Formatters, ByteBands) {
    // Units step by 1024 and show one decimal from KB up. The unit is chosen before rounding:
    // 1048575 is one byte short of a megabyte, so it stays in KB and reads "1024.0 KB".
    const std::pair<std::uint64_t, std::string> cases[] = {
        {1, "1 byte"},           {1023, "1023 bytes"},     {1024, "1.0 KB"},       {1536, "1.5 KB"},
        {1048575, "1024.0 KB"},  {1048576, "1.0 MB"},      {5 * 1048576 + 104858, "5.1 MB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(format_bytes(bytes), text) << bytes;
    i18n::set_language("pt-BR");
    EXPECT_EQ(format_bytes(1), "1 byte");
    EXPECT_EQ(format_bytes(2), "2 bytes");
}

}  // namespace
}  // namespace kestrava::ui
