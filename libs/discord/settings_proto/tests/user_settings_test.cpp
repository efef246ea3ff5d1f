/*
 * Exercises the decoders for user settings, folders and favourites, and the encoder for status
 * patches. Inputs are either built field by field or taken from one stored sample. The write tests
 * follow a full cycle: decode the settings, encode a patch from them, decode its base64, merge it
 * into the raw settings and decode again. kNow is the shared clock, and the sample's custom status
 * is still live at that time. Some expectations are compared with protoc's own output, so those
 * tests need that program.
 */
#include "discord/settings_proto/user_settings.hpp"

#include <gtest/gtest.h>

#include "builders.hpp"
#include "protoc.hpp"
#include "util/base64.hpp"

namespace discord::settings_proto {
namespace {

using namespace test;
using namespace std::string_literals;

// Stored settings shaped as the service keeps them (protoc --decode_raw):
//   1 { 1: 12  3: 42 }
//   11 { 1 { 1: "online" }
//        2 { 1: "Deep work"  2: 0x0123456789abcdef  3: "wave"  4: 0x0000018bcfee8fc0 (expiry)
//            5: 0x0000018bcfd625c0 (created)  6 { 1: "Focus" } (label)  7: 1 (unknown) }
//        3 { 1: 1 } }
//   13 { 1: 2  2: 1  3 { 2 { 1: 5 }  4 { 1: "#5865f2"  1: "#eb459e"  3: -45  4: -20 } } }
// The two negative int32 values are ten-byte varints.
const std::string kStoredSettings =
    "\x0a\x04\x08\x0c\x18\x2a\x5a\x47\x0a\x08\x0a\x06\x6f\x6e\x6c\x69\x6e\x65\x12\x37\x0a\x09\x44\x65\x65\x70\x20"
    "\x77\x6f\x72\x6b\x11\xef\xcd\xab\x89\x67\x45\x23\x01\x1a\x04\x77\x61\x76\x65\x21\xc0\x8f\xee\xcf\x8b\x01\x00"
    "\x00\x29\xc0\x25\xd6\xcf\x8b\x01\x00\x00\x32\x07\x0a\x05\x46\x6f\x63\x75\x73\x38\x01\x1a\x02\x08\x01\x6a\x34"
    "\x08\x02\x10\x01\x1a\x2e\x12\x02\x08\x05\x22\x28\x0a\x07\x23\x35\x38\x36\x35\x66\x32\x0a\x07\x23\x65\x62\x34"
    "\x35\x39\x65\x18\xd3\xff\xff\xff\xff\xff\xff\xff\xff\x01\x20\xec\xff\xff\xff\xff\xff\xff\xff\xff\x01"s;
// The same instant as 0x0000018bcfee8fc0 in the sample, in milliseconds. Tests step over it by one
// to make the stored custom status expire.
constexpr uint64_t kStoredExpiry = 1'700'000'600'000;

// Walks the path of field numbers and returns the payload at its end. A path that can't be
// followed throws from value() and fails the test. The result is a view, so callers keep the
// message in a named string while they use it.
BytesView payload_at(BytesView message, std::initializer_list<uint64_t> path) {
    const std::vector<uint64_t> numbers(path);
    return field_at(message, numbers).value().value;
}

TEST(DecodeWire, EmptyInputGivesTheDefaults) {
    // Absent settings are valid input: decoding succeeds, and the status gets a real default
    // instead of an empty text.
    const auto settings = decode_wire("").value();
    EXPECT_EQ(settings.status, "online");
    EXPECT_FALSE(settings.custom_status);
    EXPECT_TRUE(settings.folders.empty() && settings.favorites.empty() && settings.colors.empty());
    EXPECT_EQ(settings.data_version, 0u);
    EXPECT_TRUE(settings.raw.empty());
}

// A compatible server's settings may hold no status (its answer "CgA=" is
// one empty field 1): the status is then the default, online.
TEST(DecodeWire, AnAbsentStatusIsOnline) {
    // Four ways to have no status: no field 11 at all, an empty field 11, one with just a custom
    // status, and one with just an unrelated field.
    const std::string cases[] = {util::base64_decode("CgA=").value(), ld(11, ""), ld(11, ld(2, ld(1, "Lunch"))),
                                 ld(11, ld(3, vi(1, 1)))};
    for (const auto& wire : cases) {
        const auto settings = decode_wire(wire, kNow);
        ASSERT_TRUE(settings) << util::base64_encode(wire);
        EXPECT_EQ(settings->status, "online") << util::base64_encode(wire);
    }
    // The base64 entry point must give the same default as the wire one.
    EXPECT_EQ(decode("CgA=", kNow)->status, "online");
}

TEST(DecodeWire, ReadsStatusLocaleThemeAndVersion) {
    const auto theme = ld(3, uw(2, 7) + ld(4, ld(1, "#ff00aa") + ld(1, "#12345") + ld(1, "x123456") + ld(1, "#zzzzzz") +
                                             vi(3, 0xFFFFFFFF) + vi(4, 40)));
    const auto wire = ld(1, vi(3, 42)) + ld(11, tw(1, "dnd")) + ld(11, tw(1, "")) + ld(12, tw(1, "fr")) + ld(13, theme);
    // Field 11 occurs twice, and the two results differ on purpose: the status text comes from the
    // first, as the second is empty, while status_raw holds the payload of the last.
    const auto settings = decode_wire(wire, kNow).value();
    EXPECT_EQ(settings.data_version, 42u);
    EXPECT_EQ(settings.status, "dnd");  // an empty status text leaves the earlier one
    EXPECT_EQ(settings.locale, "fr");
    EXPECT_EQ(settings.preset, 7u);
    // A colour needs seven characters and a leading '#'. That drops "#12345" and "x123456", but
    // "#zzzzzz" stays because the digits themselves aren't checked.
    EXPECT_EQ(settings.colors, (std::vector<std::string>{"#ff00aa", "#zzzzzz"}));
    // The varint 0xFFFFFFFF is taken as a signed 32-bit number, which makes it -1 and not
    // 4294967295.
    EXPECT_EQ(settings.angle, -1.0f);
    EXPECT_EQ(settings.base_mix, 40.0f);
    EXPECT_EQ(settings.status_raw, tw(1, ""));
}

TEST(DecodeWire, KeepsOnlyLiveCustomStatuses) {
    struct Case {
        std::string custom;
        std::optional<std::string> text;  // none: dropped
    };
    // A custom status needs a text or an emoji name; an emoji id by itself is not enough. Expiry
    // is inclusive: at kNow the status still lives, at kNow - 1 it is gone.
    const Case cases[] = {
        {f64(2, 99), std::nullopt},                                     // only an emoji id
        {ld(1, "hi") + f64(4, 0), "hi"},                                // expiry 0 = none
        {ld(1, "hi") + f64(4, kNow), "hi"},                             // expires this millisecond
        {ld(1, "hi") + f64(4, kNow - 1), std::nullopt},                 // expired
        {ld(3, "\xF0\x9F\x94\xA5") + tw(6, "details"), ""},             // emoji name alone
    };
    for (const auto& c : cases) {
        const auto settings = decode_wire(ld(11, ld(2, c.custom)), kNow).value();
        // This has to stop the test on a mismatch, because the text is read through the optional
        // just below.
        ASSERT_EQ(settings.custom_status.has_value(), c.text.has_value()) << c.custom;
        if (c.text) {
            EXPECT_EQ(settings.custom_status->text, *c.text);
        }
    }
    const auto details = decode_wire(ld(11, ld(2, ld(3, "x") + tw(6, "d"))), kNow).value();
    EXPECT_EQ(details.custom_status->details, "d");
    EXPECT_EQ(details.custom_status->emoji_name, "x");
}

TEST(DecodeWire, FailsAsAWholeOnMalformedKnownFields) {
    // One bad known field makes the entire decode fail, so a caller never gets settings that are
    // partly filled in. Unknown fields are not judged this way, as the padded status below shows.
    const std::string bad[] = {
        vi(11, 1),                                    // field 11 not length-delimited
        ld(11, std::string(65537, '\0')),             // status payload over 64 KiB
        ld(11, vi(1, 5)),                             // status wrapper not length-delimited
        ld(11, ld(2, vi(1, 3))),                      // custom status text not length-delimited
        ld(1, ld(3, "")),                             // data version not a varint
        ld(13, ld(3, vi(2, 1))),                      // preset not a wrapper
        ld(14, ld(1, vi(2, 1))),                      // folder id not a wrapper
        ld(15, ld(1, vi(1, 5) + ld(2, ""))),          // favourite key of wire type 0
        "\x0a"s,                                      // truncated
    };
    for (const auto& wire : bad) EXPECT_FALSE(decode_wire(wire, kNow)) << util::base64_encode(wire);
    // 65,536 bytes are accepted: a status wrapper padded by one long unknown field.
    std::string padded = tw(1, "idle");
    // The 4 bytes taken off are the framing of field 9: one byte of tag and three of length, since
    // a length above 16,383 needs a third varint byte.
    padded += ld(9, std::string(65536 - padded.size() - 4, 'a'));
    ASSERT_EQ(padded.size(), 65536u);
    EXPECT_EQ(decode_wire(ld(11, padded), kNow)->status, "idle");
    // Base64 without its padding is refused: "YWI" has three characters where a full group has
    // four.
    EXPECT_FALSE(decode("YWI"));
}

TEST(DecodeWire, CleansTheFolderList) {
    constexpr uint64_t A = 1, B = 2, C = 3;
    // Guild B is in the first two entries and A in the first and third. A guild stays where it is
    // first seen, so the second entry loses B and its zero id, and the third ends up empty and is
    // dropped. The first entry has two guilds but no folder id, so it becomes two single entries.
    const auto list = ld(1, ld(1, ids({A, B}))) + ld(1, ld(1, ids({B, C, 0})) + uw(2, 7)) + ld(1, ld(1, ids({A})));
    const auto folders = decode_wire(ld(14, list), kNow)->folders;
    const std::vector<Folder> expected{
        {.id = {}, .guild_ids = {A}, .name = {}, .color = {}},
        {.id = {}, .guild_ids = {B}, .name = {}, .color = {}},
        {.id = 7, .guild_ids = {C}, .name = {}, .color = {}},
    };
    EXPECT_EQ(folders, expected);
}

TEST(DecodeFolder, CleansNameAndColour) {
    const auto long_name = std::string(150, 'n');
    // Names are cut at 100 characters.
    EXPECT_EQ(decode_folder(tw(3, long_name))->name, std::string(100, 'n'));
    // A name made of nothing but control characters counts as no name.
    EXPECT_FALSE(decode_folder(tw(3, "\t\t"))->name);
    // Each control character turns into one space, also the two-byte C2 85 (U+0085), and the space
    // this leaves at the end is kept. The literal is split so that the "b" isn't read as part of
    // the hex escape.
    EXPECT_EQ(decode_folder(tw(3, "a\x01" "b\xC2\x85"))->name, "a b ");
    // Colours are 24-bit: 2^24 = 16,777,216 is the first value out of range and is dropped, while
    // the rest of the folder still decodes.
    EXPECT_FALSE(decode_folder(uw(4, 16'777'216))->color);
    EXPECT_EQ(decode_folder(uw(4, 16'777'215))->color, 16'777'215u);
    // Guild ids may come as single fixed64 fields or packed into one field, and a mix of both is
    // joined in the order of the wire.
    EXPECT_EQ(decode_folder(f64(1, 9) + ld(1, ids({10, 11})))->guild_ids, (std::vector<uint64_t>{9, 10, 11}));
    EXPECT_FALSE(decode_folder(ld(1, "1234567")));  // packed ids not a multiple of 8
}

TEST(DecodeFavorites, SortsAndSkipsIncompleteEntries) {
    // Builds one favourite with its channel as the key and its position inside the nested value.
    auto entry = [](uint64_t channel, uint64_t position) { return ld(1, f64(1, channel) + ld(2, vi(3, position))); };
    const auto message = entry(9, 3) + entry(8, 1) + entry(2, 1) + entry(0, 0) + ld(1, f64(5, 0)) +
                         ld(1, f64(1, 6) + ld(2, ld(1, "  ") + vi(2, 2) + f64(4, 77))) + vi(2, 1) + uw(3, 0);
    const auto favorites = decode_favorites(message).value();
    std::vector<std::pair<uint32_t, uint64_t>> order;
    for (const auto& f : favorites.list) order.emplace_back(f.position, f.channel_id);
    // Sorted by position, then by channel id, so channel 2 comes before 8 at position 1. Channel 6
    // has no position and gets 0. The entry for channel 0 and the one without a channel are
    // skipped without failing the list.
    EXPECT_EQ(order, (std::vector<std::pair<uint32_t, uint64_t>>{{0, 6}, {1, 2}, {1, 8}, {3, 9}}));
    EXPECT_FALSE(favorites.list[0].nickname);  // blank
    EXPECT_TRUE(favorites.list[0].is_category);
    EXPECT_EQ(favorites.list[0].parent_id, 77u);
    EXPECT_TRUE(favorites.flag);
    EXPECT_EQ(favorites.show, false);
}

TEST(EncodeStatusPatch, KeepsUnknownStatusFieldsAndRewritesTheRest) {
    UserSettings settings;
    // Field 3 is carried over; field 4 is not. The old status and custom status are replaced by
    // the arguments.
    settings.status_raw = tw(1, "idle") + vi(3, 5) + vi(4, 6) + ld(2, ld(1, "old"));
    const CustomStatus custom{.text = "hi", .emoji_id = 1, .emoji_name = "e", .expires_at_ms = 2, .details = "not sent"};
    const auto patch = util::base64_decode(*encode_status_patch(settings, "dnd", custom, kNow));
    // The bytes 0x11 and 0x21 are fixed64 tags: 2 * 8 + 1 = 17 for the emoji id and 4 * 8 + 1 = 33
    // for the expiry. Field 5 takes the creation time from the clock argument, and details is left
    // out although it was given.
    const auto expected_custom = ld(1, "hi") + "\x11"s + ids({1}) + ld(3, "e") + "\x21"s + ids({2}) + f64(5, kNow);
    EXPECT_EQ(patch, ld(11, vi(3, 5) + tw(1, "dnd") + ld(2, expected_custom)));

    // No text and no emoji name clears the custom status; an empty status is still written.
    EXPECT_EQ(util::base64_decode(*encode_status_patch(settings, "", CustomStatus{})), ld(11, vi(3, 5) + tw(1, "")));

    // Stored bytes that don't split can't have their unknown fields carried over, so no patch is
    // made.
    settings.status_raw = "\x0a"s;
    EXPECT_FALSE(encode_status_patch(settings, "dnd", std::nullopt));
    // Cleared first, so that the refusal below comes from the size alone. A text of 65,536 bytes
    // plus its framing passes the 64 KiB that the decoder accepts for a status payload.
    settings.status_raw.clear();
    EXPECT_FALSE(encode_status_patch(settings, std::string(65536, 'x'), std::nullopt));
}

TEST(DecodeWire, ReadsTheThemeBaseMixSigned) {
    const auto stored = decode_wire(kStoredSettings, kNow).value();
    EXPECT_EQ(stored.base_mix, -20.0f);
    EXPECT_EQ(stored.angle, -45.0f);
    EXPECT_EQ(stored.preset, 5u);
    EXPECT_EQ(stored.colors, (std::vector<std::string>{"#5865f2", "#eb459e"}));

    struct Case {
        uint64_t varint;
        float base_mix;
    };
    // The low 32 bits decide the value, so both encodings of -20 must agree: 2^64 - 20 in ten
    // bytes and 0xFFFFFFEC = 2^32 - 20 in five. INT32_MIN is a power of two and therefore exact as
    // a float.
    const Case cases[] = {
        {static_cast<uint64_t>(int64_t{-20}), -20.0f},           // sign-extended, ten bytes
        {0xFFFFFFEC, -20.0f},                                    // five bytes, the 32-bit form
        {40, 40.0f},
        {static_cast<uint64_t>(int64_t{INT32_MIN}), -2147483648.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(decode_wire(ld(13, ld(3, ld(4, vi(4, c.varint)))))->base_mix, c.base_mix) << c.varint;
}

TEST(DecodeWire, WritesNegativeThemeValuesBackAsStored) {
    auto stored = decode_wire(kStoredSettings, kNow).value();
    // Decoding leaves the raw settings untouched, down to the repeated colour fields and the long
    // varints.
    EXPECT_EQ(stored.raw.to_wire(), kStoredSettings);
    // A write beside the theme keeps its ten-byte varints.
    const uint64_t developer_mode[] = {13, 2};
    // False removes 13.2, which makes the codec rebuild message 13 around the theme.
    ASSERT_TRUE(stored.raw.set(developer_mode, {SettingValue::Bool{false}}));
    const auto written = stored.raw.to_wire();
    // Compares bytes rather than numbers, since a varint shortened to five bytes would still
    // decode to -20. In the printed form below, 18446744073709551596 is 2^64 - 20.
    EXPECT_EQ(payload_at(written, {13, 3, 4}), payload_at(kStoredSettings, {13, 3, 4}));
    EXPECT_NE(protoc_decode_raw(written).find("4: 18446744073709551596"), std::string::npos);
    EXPECT_EQ(decode_wire(written, kNow)->base_mix, -20.0f);
}

TEST(EncodeStatusPatch, KeepsTheCustomStatusFieldsItDoesNotWrite) {
    const auto stored = decode_wire(kStoredSettings, kNow).value();
    ASSERT_EQ(stored.custom_status->details, "Focus");
    const auto stored_custom = payload_at(kStoredSettings, {11, 2});

    // Online to idle: the custom status goes back byte for byte, label and creation time included.
    const auto idle = util::base64_decode(*encode_status_patch(stored, "idle", stored.custom_status)).value();
    EXPECT_EQ(payload_at(idle, {11, 2}), stored_custom);
    // Field 3 comes first because carried-over fields are written before the status and the custom
    // status.
    EXPECT_EQ(protoc_decode_raw(idle), R"(11 {
  3 {
    1: 1
  }
  1 {
    1: "idle"
  }
  2 {
    1: "Deep work"
    2: 0x0123456789abcdef
    3: "wave"
    4: 0x0000018bcfee8fc0
    5: 0x0000018bcfd625c0
    6 {
      1: "Focus"
    }
    7: 1
  }
}
)");
    auto merged = stored.raw;
    // Merging swaps field 11 as a whole, so whatever the patch left out would be lost here. That
    // is why the patch itself has to carry the unknown fields.
    merged.merge(RawSettings::from_wire(idle).value());
    const auto after = decode_wire(merged.to_wire(), kNow).value();
    EXPECT_EQ(after.status, "idle");
    EXPECT_EQ(after.custom_status, stored.custom_status);

    // A new expiry alone keeps the status: creation time and label stay.
    auto later = *stored.custom_status;
    // One hour later than the stored expiry. Expiry isn't part of what makes a status new, so
    // field 5 keeps 1'699'999'000'000 instead of kNow.
    later.expires_at_ms = kStoredExpiry + 3'600'000;
    const auto extended = util::base64_decode(*encode_status_patch(stored, "online", later, kNow)).value();
    EXPECT_EQ(payload_at(extended, {11, 2}), ld(1, "Deep work") + "\x11"s + ids({0x0123456789abcdef}) + ld(3, "wave") +
                                                 f64(4, kStoredExpiry + 3'600'000) + f64(5, 1'699'999'000'000) +
                                                 tw(6, "Focus") + vi(7, 1));

    // An expired custom status lends nothing to the next one.
    const CustomStatus lunch{.text = "Lunch", .emoji_id = {}, .emoji_name = {}, .expires_at_ms = {}, .details = {}};
    // One millisecond past the expiry the decoder reports no custom status. The next one then gets
    // its own creation time, without the old label or field 7.
    const auto expired = decode_wire(kStoredSettings, kStoredExpiry + 1).value();
    ASSERT_FALSE(expired.custom_status);
    const auto fresh = util::base64_decode(*encode_status_patch(expired, "online", lunch, kNow)).value();
    EXPECT_EQ(payload_at(fresh, {11, 2}), ld(1, "Lunch") + f64(5, kNow));
}

TEST(EncodeStatusPatch, ANewTextOrEmojiIsANewStatus) {
    const auto stored = decode_wire(kStoredSettings, kNow).value();
    // Five seconds after kNow, so the creation time in the patch is recognisably the one passed to
    // the encoder.
    const uint64_t saved_at = kNow + 5'000;
    struct Case {
        const char* what;
        CustomStatus custom;
    };
    // Copies the stored custom status and changes one thing. The copy still has "Focus" in
    // details, so the checks below also show that the encoder doesn't write that member.
    const auto with = [&](auto change) {
        auto custom = *stored.custom_status;
        change(custom);
        return custom;
    };
    const Case cases[] = {
        {"text", with([](CustomStatus& c) { c.text = "Lunch"; })},
        {"emoji name", with([](CustomStatus& c) { c.emoji_name = "pizza"; })},
        {"emoji id", with([](CustomStatus& c) { c.emoji_id = 42; })},
        {"emoji removed", with([](CustomStatus& c) { c.emoji_id.reset(), c.emoji_name.reset(); })},
    };
    const auto lunch = util::base64_decode(*encode_status_patch(stored, "online", cases[0].custom, saved_at)).value();
    char expected[200];
    // The unchanged emoji and expiry are expected as before, and the output stops at field 5: the
    // label in 6 and the unknown 7 are gone.
    std::snprintf(expected, sizeof expected,
                  "1: \"Lunch\"\n2: 0x0123456789abcdef\n3: \"wave\"\n4: 0x0000018bcfee8fc0\n5: 0x%016llx\n",
                  static_cast<unsigned long long>(saved_at));
    EXPECT_EQ(protoc_decode_raw(payload_at(lunch, {11, 2})), expected) << "the new status whole, as the reference reads it";
    for (const auto& c : cases) {
        const auto patch = util::base64_decode(*encode_status_patch(stored, "online", c.custom, saved_at)).value();
        const auto decoded = protoc_decode_raw(payload_at(patch, {11, 2}));
        // Created now; nothing of the old message stays: its creation time, label or the field we do not know.
        char created[40];
        std::snprintf(created, sizeof created, "5: 0x%016llx\n", static_cast<unsigned long long>(saved_at));
        // Being the last line of the output, the creation time also rules out any field written
        // after it.
        EXPECT_TRUE(decoded.ends_with(created)) << c.what << "\n" << decoded;
        EXPECT_EQ(decoded.find("0x0000018bcfd625c0"), std::string::npos) << c.what << "\n" << decoded;
        EXPECT_EQ(decoded.find("Focus"), std::string::npos) << c.what << "\n" << decoded;
        EXPECT_EQ(decoded.find("7: "), std::string::npos) << c.what << "\n" << decoded;

        auto merged = stored.raw;
        merged.merge(RawSettings::from_wire(patch).value());
        // Reads the result as a client would after storing the patch, to show that the old label
        // doesn't return through the merge.
        const auto after = decode_wire(merged.to_wire(), kNow).value();
        ASSERT_TRUE(after.custom_status) << c.what;
        EXPECT_EQ(after.custom_status->text, c.custom.text) << c.what;
        EXPECT_FALSE(after.custom_status->details) << c.what;
    }
}

}  // namespace
}  // namespace discord::settings_proto
