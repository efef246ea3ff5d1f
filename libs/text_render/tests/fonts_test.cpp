/*
 * These tests cover the layers above a single face: FontDefinitions names faces and orders them
 * into families, FontsImpl turns these into fonts that share faces and one atlas, and Fonts adds a
 * cache of laid-out galleys. Faces are opened as texts need them, and a galley lives as long as
 * passes keep asking for it. begin_pass marks the step between passes: it evicts unused galleys
 * and replaces the whole set when scale, texture side or a full atlas calls for it. Many checks
 * compare addresses or pointers, because sharing is the behaviour being tested.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "text_render/tests/test_fonts.hpp"

namespace {

using namespace ondrel::text;
using namespace ondrel::text::fonts;
using ondrel::Color32;

TEST(FontDefinitions, BuiltinFacesAndFamilies) {
    const auto defs = FontDefinitions::builtin();
    EXPECT_EQ(defs.font_data.size(), 4u);
    ASSERT_EQ(defs.families.size(), 2u);
    // The map's order comes from FontFamily's own comparison, which puts the proportional family
    // first.
    EXPECT_EQ(defs.families.begin()->first, FontFamily::proportional());
    const auto& proportional = defs.families.at(FontFamily::proportional());
    EXPECT_EQ(std::ranges::count(proportional, "Hack"), 0);
    EXPECT_EQ(defs.families.at(FontFamily::monospace()).front(), "Hack");
    EXPECT_FLOAT_EQ(defs.font_data.at("NotoEmoji-Regular").tweak.scale, 0.81f);
    EXPECT_TRUE(defs.font_data.at("Hack").is_static());
}

TEST(FontDefinitions, FamiliesOrderHashAndPrint) {
    // The two built-in families come before named ones, even one with an empty name. Names compare
    // as strings, so a prefix comes before the longer name.
    EXPECT_LT(FontFamily::proportional(), FontFamily::monospace());
    EXPECT_LT(FontFamily::monospace(), FontFamily::name(""));
    EXPECT_LT(FontFamily::name(""), FontFamily::name("a"));
    EXPECT_LT(FontFamily::name("ab"), FontFamily::name("abc"));
    // The names are built from two separate strings, so equality has to look at the text and not
    // at where it is stored.
    EXPECT_EQ(FontFamily::name(std::string("bold")), FontFamily::name(std::string("bold")));
    EXPECT_EQ(FontFamily::name("bold").hash(), FontFamily::name("bold").hash());
    EXPECT_EQ(FontFamily::monospace().debug_form(), "Monospace");
    EXPECT_EQ(FontFamily::name("bold").debug_form(), "Name(\"bold\")");

    const FontId zero{0.0f, FontFamily::proportional()}, minus_zero{-0.0f, FontFamily::proportional()};
    // 0.0 and -0.0 compare equal although their bits differ, so a hash over the raw bits would
    // break the rule that equal keys hash alike.
    EXPECT_EQ(zero.hash(), minus_zero.hash());
    // Two NaNs that differ in their sign bit still have to give one hash, so a NaN size does not
    // produce a different key depending on how it arose.
    const float nan1 = std::numeric_limits<float>::quiet_NaN(), nan2 = -std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ((FontId{nan1, FontFamily::monospace()}.hash()), (FontId{nan2, FontFamily::monospace()}.hash()));
}

TEST(FontSet, ClampsSizesAndSharesFaces) {
    auto fonts = text_test::make_fonts(2.0f);
    // The same address means the same Font object: sizes above the limit are clamped before the
    // lookup, so 5000 finds the font of 2048.
    EXPECT_EQ(&fonts->font({5000.0f, FontFamily::proportional()}), &fonts->font({2048.0f, FontFamily::proportional()}));
    auto& tiny = fonts->font({0.1f, FontFamily::proportional()});
    // NaN is listed because it fails every ordered comparison and would pass straight through a
    // plain clamp.
    for (float size : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(&fonts->font({size, FontFamily::proportional()}), &tiny) << size;
    }
    auto& mono = fonts->font({14.0f, FontFamily::monospace()});
    auto& prop = fonts->font({14.0f, FontFamily::proportional()});
    // The monospace family begins with Hack, so its second face is the proportional family's
    // first. At equal size both families use one face object, and its glyphs are drawn into the
    // atlas once.
    EXPECT_EQ(&mono.face(1), &prop.face(0));  // "Ubuntu-Light" shared
    EXPECT_EQ(&mono.face(2), &prop.face(1));
    EXPECT_NE(&fonts->font({14.5f, FontFamily::proportional()}).face(0), &prop.face(0));

    // Static bytes give a hinting source at the em size times the tweak scale.
    const auto& emoji = prop.face(1);
    ASSERT_TRUE(emoji.hinting_source());
    // 14 points at 2 pixels per point make an em of 28 pixels, and the tweak brings it to 22.68.
    EXPECT_NEAR(emoji.hinting_source()->pixels_per_em, 28.0f * 0.81f, 1e-3);
}

TEST(FontSet, OwnedBytesAreNeverHinted) {
    FontDefinitions defs = FontDefinitions::builtin();
    defs.font_data.emplace("Hebrew", FontData::from_owned(text_test::read_bytes(text_test::kNotoSansHebrew)));
    defs.families.emplace(FontFamily::name("hebrew"), std::vector<std::string>{"Hebrew"});
    FontsImpl fonts(1.0f, 4096, std::move(defs));
    // The size and family lookup work as for a built-in face; what differs is that the bytes are
    // owned, and such a face gets no hinting source.
    EXPECT_FALSE(fonts.font({14.0f, FontFamily::name("hebrew")}).face(0).hinting_source());
}

// The key is size times scale times 64, so 10 × 0.5 × 64 = 320. Negative sizes and NaN become 0,
// and a huge size stops at the largest 32-bit value, since converting a float that does not fit an
// integer is undefined behaviour.
TEST(FontSet, SizeKeysCountSixtyFourthsOfAPixel) {
    EXPECT_EQ(face_size_key(10.0f, 1.0f), 640u);
    EXPECT_EQ(face_size_key(10.0f, 0.5f), 320u);
    EXPECT_EQ(face_size_key(-1.0f, 1.0f), 0u);
    EXPECT_EQ(face_size_key(std::numeric_limits<float>::quiet_NaN(), 1.0f), 0u);
    EXPECT_EQ(face_size_key(1e12f, 1.0f), 4294967295u);
}

// The last argument asks for an atlas width, 2048 if it is left out. The width stops at 8192, but
// the texture side is remembered as given, because begin_pass compares it with the next one: 16384
// followed by 32768 counts as a change.
TEST(FontSet, AtlasWidthIsCappedButTheSideIsKept) {
    FontsImpl fonts(1.0f, 16384, FontDefinitions::builtin(), 16384);
    EXPECT_EQ(fonts.atlas()->atlas.size()[0], 8192u);
    EXPECT_EQ(fonts.max_texture_side(), 16384u);
    EXPECT_EQ(FontsImpl(1.0f, 16384, FontDefinitions::builtin()).atlas()->atlas.size()[0], 2048u);
}

// Each statement runs in a child process that has to die with the given text, a regular
// expression, in its error output. The scale's upper limit is exclusive: 100 stops the program,
// while 99.9 at the end is accepted.
TEST(FontSetDeathTest, BrokenPreconditionsStopWithAMessage) {
    EXPECT_DEATH(FontsImpl(100.0f, 4096, FontDefinitions::builtin()), "pixels_per_point out of range: 100");
    EXPECT_DEATH(FontsImpl(0.0f, 4096, FontDefinitions::builtin()), "pixels_per_point out of range: 0");
    EXPECT_DEATH(
        {
            FontsImpl fonts(1.0f, 4096, FontDefinitions::builtin());
            fonts.font({14.0f, FontFamily::name("bold")});
        },
        "FontFamily::Name\\(\"bold\"\\) is not bound to any fonts");
    EXPECT_DEATH(
        {
            FontDefinitions defs = FontDefinitions::builtin();
            defs.families[FontFamily::proportional()].push_back("Missing");
            FontsImpl fonts(1.0f, 4096, std::move(defs));
            fonts.font({14.0f, FontFamily::proportional()});
        },
        "No font data found for \"Missing\"");
    // The bytes are there and the family is bound, so the first thing to fail is parsing them as a
    // font.
    EXPECT_DEATH(
        {
            FontDefinitions defs = FontDefinitions::builtin();
            defs.font_data.emplace("Broken", FontData::from_owned(std::vector<std::uint8_t>(100, 1)));
            defs.families[FontFamily::name("broken")] = {"Broken"};
            FontsImpl fonts(1.0f, 4096, std::move(defs));
            fonts.font({14.0f, FontFamily::name("broken")});
        },
        "Error parsing \"Broken\" TTF/OTF font file: ");
    FontsImpl accepted(99.9f, 4096, FontDefinitions::builtin());
}

const FontId kFont{14.0f, FontFamily::proportional()};

// The built-in faces, then Hebrew limited to its block, then CJK.
FontDefinitions definitions_with_script_faces() {
    FontDefinitions defs = FontDefinitions::builtin();
    FontData hebrew = FontData::from_owned(text_test::read_bytes(text_test::kNotoSansHebrew));
    // The face may hold Latin letters or digits too. Limiting it to the Hebrew block keeps it from
    // supplying them, and lets a lookup rule the face out without opening it.
    hebrew.coverage = [](char32_t c) { return c >= 0x0590 && c <= 0x05FF; };
    defs.font_data.emplace("NotoSansHebrew", std::move(hebrew));
    defs.font_data.emplace("NotoSansCJK", FontData::from_owned(text_test::read_bytes(text_test::kNotoSansCjk)));
    // Appended after the built-in faces, so these are asked last, Hebrew before CJK. A character
    // found in an earlier face does not reach them.
    for (const char* name : {"NotoSansHebrew", "NotoSansCJK"}) defs.families[FontFamily::proportional()].push_back(name);
    return defs;
}

TEST(FontSet, ScriptFacesOpenWhenATextFirstNeedsThemAndThenDrawIt) {
    // Fonts and galley cache are used directly, without the lock of Fonts, so that the test can
    // ask between layouts which faces have been opened.
    FontsAndCache fc{FontsImpl(1.0f, 4096, definitions_with_script_faces()), {}};
    const auto opened = [&](const char* name) { return fc.fonts.face_opened(name); };
    // Laying out the text is what opens faces. The first glyph is returned as a copy, so it stays
    // usable after the galley is gone.
    const auto glyph_of = [&](const std::string& text) {
        const auto galley = fc.layout_job(text_layout_types::LayoutJob::simple(text, kFont, Color32::white(), 1000.0f));
        return galley->rows.at(0).glyphs.at(0);
    };
    // Everything here is in the first face, so the lookup stops there and the later faces stay
    // closed.
    glyph_of("Hello, world? 1+2");
    EXPECT_TRUE(opened("Ubuntu-Light"));
    EXPECT_FALSE(opened("NotoEmoji-Regular"));
    EXPECT_FALSE(opened("NotoSansHebrew"));
    EXPECT_FALSE(opened("NotoSansCJK"));

    // A character no face has: the faces whose character maps lack it stay unopened.
    glyph_of("\U0001F517");
    EXPECT_FALSE(opened("NotoSansCJK"));
    EXPECT_FALSE(opened("NotoSansHebrew"));

    // A Han character falls through the earlier faces; Hebrew's coverage rules it out unopened.
    auto& font = fc.fonts.font(kFont);
    const auto han = glyph_of("漢字");
    EXPECT_TRUE(opened("NotoSansCJK"));
    EXPECT_FALSE(opened("NotoSansHebrew"));
    const auto [han_face, han_info] = font.glyph_info(U'漢');
    // The index refers to the family's order of faces, so it is turned into a name to check which
    // face answered.
    EXPECT_EQ(font.face(han_face).name(), "NotoSansCJK");
    EXPECT_FALSE(han.uv_rect.is_nothing());
    // The glyph in the galley and the one from a direct lookup share one place in the atlas: the
    // character was drawn once.
    EXPECT_EQ(han.uv_rect, han_info.uv_rect);

    // Hebrew is shaped with its own face once a text has it.
    const auto shin = glyph_of("שלום");
    EXPECT_TRUE(opened("NotoSansHebrew"));
    // This asks for a face by character, the question that shaping a Hebrew run depends on, and it
    // must lead to the same face that layout opened.
    const auto hebrew_face = font.face_with_glyph(U'ש');
    ASSERT_TRUE(hebrew_face);
    EXPECT_EQ(font.face(*hebrew_face).name(), "NotoSansHebrew");
    EXPECT_FALSE(shin.uv_rect.is_nothing());
}

TEST(GalleyCache, SharesGalleysWithinAPassAndEvictsUnusedOnes) {
    Fonts fonts(1.0f, 4096, FontDefinitions::builtin());
    fonts.begin_pass(1.0f, 4096);
    const auto first = fonts.layout("cached", kFont, Color32::white(), 200.0f);
    EXPECT_EQ(fonts.layout("cached", kFont, Color32::white(), 200.0f), first);
    // The wrap width is rounded to whole points before the lookup: 199.6 and 200.4 both become 200
    // and find the first galley, while 201 makes a new one. Small changes of width while resizing
    // therefore do not lay the text out again.
    EXPECT_EQ(fonts.layout("cached", kFont, Color32::white(), 199.6f), first);
    EXPECT_EQ(fonts.layout("cached", kFont, Color32::white(), 200.4f), first);
    EXPECT_NE(fonts.layout("cached", kFont, Color32::white(), 201.0f), first);
    const auto every_pass = fonts.layout_no_wrap("every pass", kFont, Color32::white());
    // A weak pointer does not keep the galley alive, so it can show whether somebody else still
    // does.
    const std::weak_ptr<const ondrel::text::text_layout_types::Galley> watched = first;

    fonts.begin_pass(1.0f, 4096);  // pass N + 1: only "every pass" is used
    EXPECT_EQ(fonts.layout_no_wrap("every pass", kFont, Color32::white()), every_pass);
    // A galley is kept through one whole pass without use and goes when the next pass starts.
    // Evicting it any sooner would drop galleys before the new pass had a chance to ask for them.
    fonts.begin_pass(1.0f, 4096);  // start of pass N + 2 evicts "cached"
    EXPECT_EQ(fonts.layout_no_wrap("every pass", kFont, Color32::white()), every_pass);
    // Eviction gives up the cache's share and no more. Whoever still holds the galley can go on
    // drawing it.
    EXPECT_FALSE(watched.expired());  // our share keeps it valid
    const auto again = fonts.layout("cached", kFont, Color32::white(), 200.0f);
    // The old galley is still held by first, so the new one cannot have been given the same
    // address and the comparison proves a new layout.
    EXPECT_NE(again, first);
    // "every pass" and the second "cached". The evicted one and the one for width 201 are no
    // longer counted.
    fonts.with_lock([](FontsAndCache& fc) { EXPECT_EQ(fc.galley_cache.num_galleys(), 2u); });
}

// layout() finds a cached galley without building its job: it must find the
// one a job of the same text, font, colour and wrap made, and nothing else.
TEST(GalleyCache, SimpleLayoutsFindTheGalleysOfTheirJobs) {
    // An infinite width stands for no wrapping, and it has to survive the rounding of widths as a
    // key of its own.
    const float no_wrap = std::numeric_limits<float>::infinity();
    struct Case {
        std::string text;
        FontId font;
        Color32 colour;
        float wrap;
    };
    // The cases vary what the two ways of building a key could treat differently: a fractional
    // wrap width, an empty text, a named family, and a text too long to be stored inside the
    // string object.
    const Case cases[] = {{"plain", kFont, Color32::white(), no_wrap},
                          {"wrapped at a fraction", kFont, Color32::from_rgb(10, 20, 30), 120.4f},
                          {"", {13.0f, FontFamily::monospace()}, Color32::white(), 50.0f},
                          {"a text longer than any short-string buffer", {16.0f, FontFamily::name("bold")},
                           Color32{0, 0, 0, 128}, no_wrap}};
    auto definitions = FontDefinitions::builtin();
    // The name has to be bound to faces first, since asking for an unbound family stops the
    // program.
    definitions.families[FontFamily::name("bold")] = definitions.families.at(FontFamily::proportional());
    Fonts named(1.0f, 4096, definitions);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto by_job = named.layout_job(text_layout_types::LayoutJob::simple(c.text, c.font, c.colour, c.wrap));
        // The job has already put the galley in the cache, so the shortcut must return that same
        // object and not merely an equal one.
        EXPECT_EQ(named.layout(c.text, c.font, c.colour, c.wrap), by_job);
        EXPECT_NE(named.layout(c.text + " ", c.font, c.colour, c.wrap), by_job);
        EXPECT_NE(named.layout(c.text, c.font, Color32::from_rgb(1, 2, 3), c.wrap), by_job);
    }
    // Three galleys for each case: the job's own, the one with a space added and the one in
    // another colour. The shortcut's hit adds none, so four cases leave 12. A larger number would
    // mean that some lookup missed.
    named.with_lock([&](FontsAndCache& fc) { EXPECT_EQ(fc.galley_cache.num_galleys(), 3 * std::size(cases)); });
}

// The cache key folds small fields two to a word: every field still tells
// two jobs apart, and texts differing past their first eight bytes too.
TEST(GalleyCache, EveryFieldOfAJobChangesItsKey) {
    using text_layout_types::LayoutJob;
    // Each call makes a new job, so a change made to one does not carry over into the next. The
    // text is longer than eight bytes, so that a change past the first word can be tried.
    const auto base = [] {
        auto job = LayoutJob::simple("a text of more than eight bytes", kFont, Color32::white(), 200.0f);
        job.sections[0].format.underline = {1.0f, Color32::from_rgb(1, 2, 3)};
        return job;
    };
    // The lambdas capture nothing and so convert to plain function pointers. A field added to
    // LayoutJob or its formats needs a line here: without its part in the key, two different jobs
    // would share one galley.
    const std::pair<const char*, void (*)(LayoutJob&)> changes[] = {
        {"text past its first word", [](LayoutJob& j) { j.text[9] = 'F'; }},
        {"text's last byte", [](LayoutJob& j) { j.text.back() = '!'; }},
        {"text length", [](LayoutJob& j) { j.text += ' '; }},
        {"leading space", [](LayoutJob& j) { j.sections[0].leading_space = 2.0f; }},
        {"range start", [](LayoutJob& j) { j.sections[0].byte_range.start = 1; }},
        {"range end", [](LayoutJob& j) { j.sections[0].byte_range.end -= 1; }},
        {"font size", [](LayoutJob& j) { j.sections[0].format.font_id.size = 15.0f; }},
        {"font family", [](LayoutJob& j) { j.sections[0].format.font_id.family = FontFamily::monospace(); }},
        {"line height set to zero", [](LayoutJob& j) { j.sections[0].format.line_height = 0.0f; }},
        {"line height", [](LayoutJob& j) { j.sections[0].format.line_height = 20.0f; }},
        {"underline width", [](LayoutJob& j) { j.sections[0].format.underline.width = 2.0f; }},
        {"underline colour", [](LayoutJob& j) { j.sections[0].format.underline.color = Color32::from_rgb(1, 2, 4); }},
        {"strikethrough width", [](LayoutJob& j) { j.sections[0].format.strikethrough.width = 1.0f; }},
        {"strikethrough colour", [](LayoutJob& j) { j.sections[0].format.strikethrough.color = Color32{0, 0, 0, 1}; }},
        {"letter spacing", [](LayoutJob& j) { j.sections[0].format.extra_letter_spacing = 0.5f; }},
        {"colour's alpha", [](LayoutJob& j) { j.sections[0].format.color.a = 254; }},
        {"background", [](LayoutJob& j) { j.sections[0].format.background = Color32{0, 0, 0, 1}; }},
        {"italics", [](LayoutJob& j) { j.sections[0].format.italics = true; }},
        {"vertical alignment", [](LayoutJob& j) { j.sections[0].format.valign = 1; }},
        {"a second section", [](LayoutJob& j) { j.sections.push_back(j.sections[0]); }},
        {"wrap width", [](LayoutJob& j) { j.wrap.max_width = 300.0f; }},
        {"row limit", [](LayoutJob& j) { j.wrap.max_rows = 1; }},
        {"break anywhere", [](LayoutJob& j) { j.wrap.break_anywhere = true; }},
        {"no overflow character", [](LayoutJob& j) { j.wrap.overflow_character.reset(); }},
        {"overflow character", [](LayoutJob& j) { j.wrap.overflow_character = U'>'; }},
        {"first row height", [](LayoutJob& j) { j.first_row_min_height = 10.0f; }},
        {"newline breaks", [](LayoutJob& j) { j.break_on_newline = false; }},
        {"justify", [](LayoutJob& j) { j.justify = true; }},
        {"rounding", [](LayoutJob& j) { j.round_output_to_gui = false; }},
        {"horizontal alignment", [](LayoutJob& j) { j.halign = 2; }},
    };
    const std::uint64_t key = job_hash(base());
    // Two separately built jobs with equal contents have to give one key, so no address or unset
    // padding may find its way into it.
    EXPECT_EQ(job_hash(base()), key);
    std::set<std::uint64_t> keys{key};
    for (const auto& [what, change] : changes) {
        auto job = base();
        change(job);
        // The set begins with the unchanged job's key, and insert reports false for a key it
        // already holds. This catches a change that leaves the key as it was, and also two changes
        // that lead to the same key, as swapped or overlapping fields might.
        EXPECT_TRUE(keys.insert(job_hash(job)).second) << what;
    }
}

TEST(GalleyCache, RebuildsOnNewScaleSideOrFullAtlas) {
    Fonts fonts(1.0f, 4096, FontDefinitions::builtin());
    fonts.layout_no_wrap("text", kFont, Color32::white());
    // Whether begin_pass replaced the set; a new set starts a fresh galley cache.
    auto rebuilt = [&](float ppp, std::size_t side) {
        const auto atlas = fonts.with_lock([](FontsAndCache& fc) { return fc.fonts.atlas(); });
        fonts.begin_pass(ppp, side);
        return fonts.with_lock([&](FontsAndCache& fc) {
            const bool fresh = fc.fonts.atlas() != atlas;
            if (fresh) {
                // Galleys refer to places in the old atlas, so they cannot outlive it in the
                // cache. The new cache is in its first generation.
                EXPECT_EQ(fc.galley_cache.generation(), 1u);
            }
            return fresh;
        });
    };
    // The same scale and side, with room left in the atlas: the set and its glyphs are kept.
    EXPECT_FALSE(rebuilt(1.0f, 4096));
    EXPECT_TRUE(rebuilt(2.0f, 4096));
    EXPECT_FLOAT_EQ(fonts.pixels_per_point(), 2.0f);
    EXPECT_TRUE(rebuilt(2.0f, 16384));
    EXPECT_TRUE(rebuilt(2.0f, 32768));  // both above 8192, still a new set

    // One request that does not fit is enough to mark the atlas as full, without drawing thousands
    // of glyphs. The fill ratio then reads 1, and the next begin_pass makes a new set although
    // neither scale nor side has changed.
    const auto overflow = [&] {
        fonts.with_lock([](FontsAndCache& fc) { fc.fonts.atlas()->atlas.allocate(8, 8192); });  // past the width
    };
    EXPECT_EQ(fonts.font_image_size()[0], 2048u);  // a new set keeps its width
    overflow();
    EXPECT_FLOAT_EQ(fonts.font_atlas_fill_ratio(), 1.0f);
    EXPECT_TRUE(rebuilt(2.0f, 32768));
    EXPECT_LT(fonts.font_atlas_fill_ratio(), 0.8f);
    // The width doubles with each full atlas, from 2048 to 4096 and then 8192, where it stays. The
    // height starts again at 32 and grows as glyphs come in.
    EXPECT_EQ(fonts.font_image_size(), (std::array<std::size_t, 2>{4096, 32}));  // a full atlas's follower: twice as wide
    // The new atlas has an image to upload, since the texture made from the old one no longer fits
    // its glyphs.
    EXPECT_TRUE(fonts.font_image_delta());
    overflow();
    EXPECT_TRUE(rebuilt(2.0f, 32768));
    EXPECT_EQ(fonts.font_image_size()[0], 8192u);
    overflow();
    EXPECT_TRUE(rebuilt(2.0f, 32768));
    EXPECT_EQ(fonts.font_image_size()[0], 8192u);  // the widest
    // Lowering the side replaces the set and also takes the width down from 8192 to 4096, because
    // a texture wider than the side could not be created.
    EXPECT_TRUE(rebuilt(2.0f, 4096));
    EXPECT_EQ(fonts.font_image_size()[0], 4096u);  // no wider than the largest texture
}

TEST(GalleyCache, SimpleJobsBreakOnNewlinesAndNeverElide) {
    Fonts fonts(1.0f, 4096, FontDefinitions::builtin());
    // Without a wrap width the text still breaks at the newline, so no_wrap means no soft
    // wrapping, not a single row.
    EXPECT_EQ(fonts.layout_no_wrap("one\ntwo", kFont, Color32::white())->rows.size(), 2u);
    std::string long_text;
    for (int i = 0; i < 40; ++i) long_text += "word ";
    // Forty words at 100 points need many rows. There is no row limit, so nothing is cut off and
    // elided stays false.
    const auto galley = fonts.layout(long_text, kFont, Color32::white(), 100.0f);
    EXPECT_GT(galley->rows.size(), 5u);
    EXPECT_FALSE(galley->elided);

    text_layout_types::LayoutJob job;
    // A job without sections has no font to measure and gives 0.
    EXPECT_FLOAT_EQ(job.font_height(fonts), 0.0f);
    job.append("a", 0.0f, text_layout_types::TextFormat::simple(kFont, Color32::white()));
    job.append("b", 0.0f, text_layout_types::TextFormat::simple({28.0f, FontFamily::proportional()}, Color32::white()));
    // The height is that of the tallest section, here the one at 28 points. It exceeds 28 because
    // a row spans more than the font size.
    EXPECT_GT(job.font_height(fonts), 28.0f);
}

}  // namespace
