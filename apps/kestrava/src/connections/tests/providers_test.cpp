// Providers' names, pictures and the detail lines read from an account's metadata.
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "connections/provider_art.hpp"
#include "connections/providers.hpp"
#include "i18n/i18n.hpp"
#include "ui/svg_image.hpp"

namespace kestrava::connections {
namespace {

// Lookup compares the whole key with its case, so "GitHub" misses the "github" row and comes back
// unchanged, as does an empty key. The row's text can differ from the key entirely, as "twitter"
// gives "X".
TEST(ConnectionProviders, NamesByExactType) {
    EXPECT_EQ(provider_name("twitter"), "X");
    EXPECT_EQ(provider_name("x"), "X");
    EXPECT_EQ(provider_name("playstation"), "PlayStation Network");
    EXPECT_EQ(provider_name("GitHub"), "GitHub") << "no row: the key itself";
    EXPECT_EQ(provider_name("mastodon"), "mastodon");
    EXPECT_EQ(provider_name(""), "");
    // The language is shared state that outlives the test, so it is put back at the end. EXPECT
    // failures do not return early, which is why the plain reset below is still reached.
    i18n::set_language("pt-BR");
    EXPECT_EQ(provider_name("domain"), "Domínio") << "a word, not a brand";
    EXPECT_EQ(provider_name("github"), "GitHub");
    i18n::set_language("en-US");
}

TEST(ConnectionProviders, DetailLines) {
    // The counts' singular forms are the American English file's plural entries.
    struct English {
        // Sets the language for the whole test, and the destructor runs on every way out,
        // including an exception from the parser.
        English() { i18n::set_language("en-US"); }
        ~English() { i18n::set_language("en-US"); }
    } american_english;
    using Lines = std::vector<std::string>;
    // The date is taken as written, with no shift to another zone: 23:30 on 5 March at -05:00 is
    // already 6 March in UTC, yet the line says 5 March. Impossible or unseparated dates give no
    // line. Counts may be numbers or decimal strings with a leading plus. Negative, fractional,
    // overflowing or partly numeric ones are dropped one by one, so "+7" still yields "7 Karma"
    // beside three bad neighbours. Zero is a real count and is shown.
    const std::pair<const char*, Lines> cases[] = {
        {R"({"created_at": "2021-03-05T23:30:00-05:00"})", {"Member since 5 Mar 2021"}},
        {R"({"created_at": "2021-03-05"})", {"Member since 5 Mar 2021"}},
        {R"({"created_at": "2021-03-05 10:00:00+00:00", "game_count": 1})", {"Member since 5 Mar 2021", "1 Game"}},
        {R"({"created_at": "2021-3-5"})", {"Member since 5 Mar 2021"}},
        {R"({"created_at": "2021-02-30"})", {}},
        {R"({"created_at": "20210305"})", {}},
        {R"({"created_at": "yesterday"})", {}},
        {R"({"created_at": 5})", {}},
        {R"({"followers_count": "12345", "likes_count": 0})", {"12,345 Followers   0 Likes"}},
        {R"({"statuses_count": -3, "likes_count": "+", "game_count": "1x", "total_karma": "+7"})", {"7 Karma"}},
        {R"({"game_count": 1.5, "item_count_tf2": "99999999999999999999"})", {}},
        {R"({"unique_positive_feedback_count": 1234567})", {"1,234,567 Positive Reviews"}},
        {R"([1])", {}},
        {R"(null)", {}},
        {R"({})", {}},
    };
    for (const auto& [text, lines] : cases) {
        const auto metadata = boost::json::parse(text);
        // The JSON text is streamed into the failure message, since the row number alone would not
        // be reported.
        EXPECT_EQ(detail_lines(&metadata), lines) << text;
    }
    // A null pointer stands for no metadata and must give the same empty result as an empty
    // object.
    EXPECT_TRUE(detail_lines(nullptr).empty());
}

// The member-since line in the window's language, its date in the language's words.
TEST(ConnectionProviders, TheMemberSinceLineInTheWindowsLanguage) {
    // Only the way out needs handling here, because the loop sets a language before each check.
    struct English {
        ~English() { i18n::set_language("en-US"); }
    } back_to_english;
    const auto metadata = boost::json::parse(R"({"created_at": "2021-03-05T23:30:00-05:00"})");
    // The Russian row holds U+202F, a narrow no-break space, before the year sign. It is escaped
    // because it looks like an ordinary space, which would fail the comparison.
    const std::pair<const char*, const char*> cases[] = {
        {"ja", "2021年3月5日からのメンバー"}, {"ru", "Участник с 5 мар. 2021\u202Fг."}, {"en-US", "Member since 5 Mar 2021"}};
    for (const auto& [language, line] : cases) {
        i18n::set_language(language);
        EXPECT_EQ(detail_lines(&metadata), std::vector<std::string>{line}) << language;
    }
}


// The counts in the window's language, each with its language's plural form.
TEST(ConnectionProviders, TheCountsInTheWindowsLanguage) {
    struct English {
        ~English() { i18n::set_language("en-US"); }
    } back_to_english;
    // The keys stand in a different order from the expected text: followers come first here, posts
    // first in the line. The order therefore belongs to detail_lines, not to the metadata.
    const auto metadata =
        boost::json::parse(R"({"followers_count": 21, "statuses_count": 3, "following_count": 5, "likes_count": 1})");
    // The numbers are picked for Russian plurals: 21 and 1 take the singular form, 3 the form for
    // few, 5 the form for many. A rule that only tested for 1 would get 21 wrong. Portuguese and
    // Japanese also show that the number may follow the noun.
    const std::pair<const char*, const char*> cases[] = {
        {"en-US", "3 Posts   21 Followers   5 Following   1 Like"},
        {"ru", "3 публикации   21 подписчик   5 подписок   1 лайк"},
        {"pt-BR", "3 publicações   21 seguidores   Seguindo 5   1 curtida"},
        {"ja", "投稿3件   フォロワー21人   フォロー中5人   いいね1件"},
    };
    for (const auto& [language, line] : cases) {
        i18n::set_language(language);
        EXPECT_EQ(detail_lines(&metadata), std::vector<std::string>{line}) << language;
    }
    i18n::set_language("pt-BR");
    // Zero takes the plural noun in Portuguese here, and counts absent from the metadata add
    // nothing to the line.
    const auto none = boost::json::parse(R"({"followers_count": 0})");
    EXPECT_EQ(detail_lines(&none), std::vector<std::string>{"0 seguidores"});
}


// Copies the bytes so they can be compared as text; the source's bytes pointer must not be null.
std::string text_of(const PictureSource& source) { return {source.bytes->begin(), source.bytes->end()}; }

// Which types have a glyph and a logo, by exact type.
TEST(ConnectionProviders, PicturesByExactType) {
    struct Case {
        const char* type;
        bool glyph, logo;
    };
    // A glyph and a logo are independent: "xbox" has just the logo, "tiktok" just the glyph,
    // "mastodon" neither. "GitHub" again misses because of its case.
    const Case cases[] = {
        {"github", true, true},         {"twitter", true, true},       {"x", true, true},
        {"xbox", false, true},          {"bungie", false, true},       {"domain", false, true},
        {"letterboxd", false, true},    {"amazon-music", false, true}, {"tiktok", true, false},
        {"instagram", true, false},     {"leagueoflegends", true, false}, {"mastodon", false, false},
        {"GitHub", false, false},       {"", false, false},
    };
    for (const auto& c : cases) {
        const auto icon = provider_icon(c.type);
        const auto logo = provider_logo(c.type);
        EXPECT_EQ(icon.has_value(), c.glyph) << c.type;
        EXPECT_EQ(logo.has_value(), c.logo) << c.type;
        // The checks above do not stop the test, so an empty result must be skipped before it is
        // dereferenced. The "add-" part of the logo's address keeps it apart from the glyph's for
        // the same type.
        if (icon) { EXPECT_EQ(icon->uri, "bytes://conn-" + std::string(c.type) + ".svg"); }
        if (logo) { EXPECT_EQ(logo->uri, "bytes://conn-add-" + std::string(c.type) + ".svg"); }
    }
}

TEST(ConnectionProviders, GlyphsAreTintedInTheBrandColourAndLogosCarryTheirs) {
    const auto spotify = provider_icon("spotify");
    // ASSERT rather than EXPECT, because the lines below dereference the result.
    ASSERT_TRUE(spotify);
    EXPECT_TRUE(text_of(*spotify).starts_with(R"(<svg fill="#1DB954" )")) << text_of(*spotify);
    EXPECT_EQ(text_of(*spotify).find("<path fill="), std::string::npos) << "the path takes the root's fill";
    const auto reddit = provider_logo("reddit");
    ASSERT_TRUE(reddit);
    EXPECT_NE(text_of(*reddit).find(R"(fill="#FF4500")"), std::string::npos);
    // "x" and "twitter" draw the same mark from entries of their own.
    const auto x = provider_icon("x"), twitter = provider_icon("twitter");
    ASSERT_TRUE(x && twitter);
    EXPECT_EQ(text_of(*x), text_of(*twitter));
    // The texts are equal but the pointers differ, so each type owns its own bytes.
    EXPECT_NE(x->bytes, twitter->bytes);
    EXPECT_EQ(text_of(*provider_logo("x")), text_of(*provider_logo("twitter")));
    // Asked every frame: the second call shares the first one's bytes.
    EXPECT_EQ(provider_icon("spotify")->bytes, spotify->bytes);
    EXPECT_EQ(provider_logo("reddit")->bytes, reddit->bytes);
}

// Every generated picture is an SVG that draws something: some pixels covered, not all.
TEST(ConnectionProviders, EveryPictureDraws) {
    std::vector<PictureSource> pictures;
    // Walking the tables themselves brings a newly added entry under this test without a change
    // here.
    for (const auto& glyph : art::GLYPHS) pictures.push_back(*provider_icon(glyph.type));
    for (const auto& logo : art::LOGOS) pictures.push_back(*provider_logo(logo.type));
    for (const auto& picture : pictures) {
        const auto image = ui::rasterise_svg(*picture.bytes, 24, 24);
        ASSERT_TRUE(image) << picture.uri << ": " << image.error();
        std::size_t covered = 0;
        // Starts at 3 and steps by 4 to read the alpha byte of each RGBA pixel; a pixel counts as
        // covered when it is at least half opaque.
        for (std::size_t i = 3; i < image->rgba.size(); i += 4) covered += image->rgba[i] > 127;
        // Of the 576 pixels, 576 / 10 is 57 in whole numbers, so at least 58 must be covered. The
        // upper check rejects a fully filled square.
        EXPECT_GT(covered, 24u * 24 / 10) << picture.uri;
        EXPECT_LT(covered, 24u * 24) << picture.uri;
    }
}

}  // namespace
}  // namespace kestrava::connections
