/*
 * Pins the wire codec at three levels: how bytes split into fields, how wrapper values are read,
 * and how whole settings are written. The first two use short byte strings with known answers. The
 * last builds settings through set, move_guild and merge, then compares protoc's text with the
 * text rendered from the codec's own split. A final round trip checks that fields nobody
 * interprets survive unchanged.
 */
#include "discord/settings_proto/wire.hpp"

#include <gtest/gtest.h>

#include "discord/settings_proto/raw_settings.hpp"
#include "discord/settings_proto/user_settings.hpp"
#include "discord/settings_proto/frecency.hpp"
#include "discord/settings_proto/guild_folders.hpp"
#include "protoc.hpp"
#include "util/base64.hpp"

namespace discord::settings_proto {
namespace {

using namespace std::string_literals;
using namespace test;

TEST(ParseMessage, AcceptsAndRejectsByTheWireRules) {
    struct Case {
        std::string bytes;
        bool ok;
        const char* why;
    };
    // The tag 80 80 80 80 10 is 0x10 shifted left by 28, exactly 2^32, one step beyond a 32-bit
    // tag. The tag f8 ff ff ff 0f is 0xFFFFFFF8, field number 2^29 - 1 with wire type 0. Nine
    // varint bytes carry 63 bits, so the tenth may add just one more: 0x01 fits and 0x02 would
    // overflow 64 bits.
    const Case cases[] = {
        {""s, true, "empty message"},
        {"\x08\x96\x01"s, true, "varint field"},
        {"\x00\x01"s, false, "field number 0"},
        {"\x0b"s, false, "wire type 3 (group start)"},
        {"\x0c"s, false, "wire type 4 (group end)"},
        {"\x0e"s, false, "wire type 6"},
        {"\x80\x80\x80\x80\x10\x00"s, false, "tag of 2^32"},
        {"\xf8\xff\xff\xff\x0f\x00"s, true, "tag just below 2^32"},
        {"\x08\x80\x80\x80\x80\x80\x80\x80\x80\x80\x01"s, true, "10-byte varint ending 0x01"},
        {"\x08\x80\x80\x80\x80\x80\x80\x80\x80\x80\x02"s, false, "10-byte varint ending 0x02"},
        {"\x08\x80"s, false, "varint cut off"},
        {"\x0a\x05" "abc"s, false, "length beyond the input"},
        {"\x09\x01\x02\x03\x04\x05\x06\x07"s, false, "fixed64 short by one"},
        {"\x0d\x01\x02\x03\x04"s, true, "fixed32"},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_message(c.bytes).has_value(), c.ok) << c.why;

    const auto message = "\x08\x80\x80\x80\x80\x80\x80\x80\x80\x80\x01\x12\x02hi"s;
    const auto fields = parse_message(message).value();
    ASSERT_EQ(fields.size(), 2u);
    // The tenth byte supplies bit 63 and all the lower bits are zero.
    EXPECT_EQ(varint_value(fields[0].value), uint64_t{1} << 63);
    EXPECT_EQ(fields[1].value, "hi");
    // The raw part includes the tag and the length, while the value holds the payload alone. This
    // lets a field be copied without encoding it again.
    EXPECT_EQ(fields[1].raw, "\x12\x02hi");
}

TEST(ParseMessage, CapsTheFieldCountAt8192) {
    std::string message;
    // Two bytes make one field, a varint 1 in field 1, so the message reaches the limit exactly.
    for (size_t i = 0; i < kMaxFields; ++i) message += "\x08\x01";
    EXPECT_EQ(parse_message(message)->size(), kMaxFields);
    message += "\x08\x01";
    EXPECT_FALSE(parse_message(message));
    // The limit counts what is parsed, not what is kept: these are varint fields, which
    // RawSettings would drop anyway.
    EXPECT_FALSE(RawSettings::from_wire(message));
}

TEST(WrapperValues, ReadTheLastFieldOneAndRejectWrongTypes) {
    // An empty wrapper stands for the default value. A field 1 of the wrong wire type is an error
    // and must not pass for that default.
    EXPECT_EQ(uint_value(""), 0u);
    EXPECT_EQ(uint_value("\x08\x05\x08\x07"), 7u);
    EXPECT_FALSE(uint_value("\x0a\x00"s));
    EXPECT_EQ(string_value(""), "");
    EXPECT_EQ(string_value("\x0a\x02hi"), "hi");
    // Invalid UTF-8 is repaired instead of refused: EF BF BD is the replacement character U+FFFD.
    // The literals are split because "a" would otherwise extend the hex escape.
    EXPECT_EQ(string_value("\x0a\x02\xff" "a"), "\xEF\xBF\xBD" "a");
    // E2 announces three bytes and 82 continues it, but "a" breaks it off. The two bytes give a
    // single replacement, and the "a" survives.
    EXPECT_EQ(string_value("\x0a\x03\xe2\x82" "a"), "\xEF\xBF\xBD" "a") << "one replacement per broken sequence";
    EXPECT_FALSE(string_value("\x08\x01"));
}

// The text lacks its padding, and the settings loader passes that strictness on to its callers.
TEST(Base64, SettingsRefuseLooseBase64) { EXPECT_FALSE(RawSettings::from_base64("YWI")); }

TEST(Codec, AgreesWithProtocDecodeRaw) {
    RawSettings settings;
    // Set to 2^63 below, this path puts a ten-byte varint three messages deep.
    const uint64_t angle[] = {13, 3, 4, 3};
    ASSERT_TRUE(settings.set(SettingPath::share_online, {SettingValue::WrappedBool{false}}));
    ASSERT_TRUE(settings.set(SettingPath::notify_friends_online, {SettingValue::WrappedBool{true}}));
    ASSERT_TRUE(settings.set(SettingPath::spoilers, {SettingValue::WrappedString{"ALWAYS"}}));
    ASSERT_TRUE(settings.set(SettingPath::explicit_filter_friend_dms, {SettingValue::U64{3}}));
    ASSERT_TRUE(settings.set(SettingPath::sticker_animation, {SettingValue::WrappedU32{300}}));
    ASSERT_TRUE(settings.set(angle, {SettingValue::U64{uint64_t{1} << 63}}));
    const uint64_t flag[] = {19, 2}, ratio[] = {19, 3};
    ASSERT_TRUE(settings.set(flag, {SettingValue::Bool{true}}));
    ASSERT_TRUE(settings.set(ratio, {SettingValue::F32{1.0f}}));
    // Even with no folders stored, the move must produce a patch; any other kind would leave the
    // guild part out of the comparison.
    ASSERT_EQ(settings.move_guild(0x1122334455667788, MoveTarget::Top, 0).kind, MoveResult::Kind::patch);

    UserSettings user;
    const auto status_patch = util::base64_decode(*encode_status_patch(
        user, "dnd", CustomStatus{.text = "Hi", .emoji_id = 5, .emoji_name = {}, .expires_at_ms = 9, .details = {}}));
    // The status patch is a settings message of its own, so merging it adds its top-level field to
    // those set above.
    settings.merge(*RawSettings::from_wire(*status_patch));

    const auto wire = settings.to_wire();
    const auto rendered = render_like_protoc(wire);
    // Both texts come from the same bytes, so a difference means that the codec and protoc
    // disagree on where a field starts or how it nests.
    EXPECT_EQ(protoc_decode_raw(wire), rendered);
    EXPECT_NE(rendered.find("25: \"\""), std::string::npos);  // an empty wrapper stays present

    // Timestamps in seconds: protoc reads tags of 2^32 and more modulo 2^32, which the codec refuses.
    UsageMap uses{{"fire", Uses{{1'700'000'000, 1'700'000'001}, 2}}};
    const auto frecency = *util::base64_decode(encode_emoji_frecency_patch(&uses, nullptr, 1'700'000'002'000));
    EXPECT_EQ(protoc_decode_raw(frecency), render_like_protoc(frecency));
}

TEST(Codec, RoundTripsUnknownFieldsByteForByte) {
    // Top-level fields the client never reads, nested unknowns, fixed32 and fixed64 values.
    const auto wire = "\x12\x10\x08\x01\x15\x01\x02\x03\x04\x19\x00\x00"s + std::string(6, '\x00') +
                      "\xfa\x01\x03\x0a\x01\x41"s + "\x82\x7d\x02\x10\x02"s;
    // The nested message in field 2 fills its 16 bytes with a varint field (2), a fixed32 field
    // (5) and a fixed64 field (9).
    const auto settings = RawSettings::from_wire(wire).value();
    // Ascending order makes field 2000 (0x92 0x7d) come after field 31.
    EXPECT_EQ(settings.to_wire(), wire);
    EXPECT_EQ(RawSettings::from_wire(settings.to_wire()).value(), settings);
    const auto decoded = decode_wire(wire).value();
    // The full decoder succeeds on settings it has no use for, and its raw copy can be written
    // back without loss.
    EXPECT_EQ(decoded.raw.to_wire(), wire);
}

}  // namespace
}  // namespace discord::settings_proto
