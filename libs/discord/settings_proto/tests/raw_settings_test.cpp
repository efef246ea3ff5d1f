/*
 * Checks RawSettings on hand-written wire bytes: load with from_wire, read or change through a
 * path of field numbers, then compare the payload or the whole output byte for byte. A path starts
 * with the top-level field and continues into nested messages. A change updates the map and also
 * returns a base64 patch holding the affected top-level field, so the set tests look at both.
 */
#include "discord/settings_proto/raw_settings.hpp"

#include <array>

#include <gtest/gtest.h>

#include "util/base64.hpp"

namespace discord::settings_proto {
namespace {

using namespace std::string_literals;

RawSettings from(const std::string& wire) { return RawSettings::from_wire(wire).value(); }

TEST(RawSettings, KeepsTheLastLengthDelimitedTopLevelFields) {
    EXPECT_TRUE(from("").empty());
    EXPECT_EQ(RawSettings().to_wire(), "");
    // Field 1 is a varint (08 05) and is dropped. Field 7 comes twice, with "A" and then "B", and
    // the later one replaces the earlier.
    const auto settings = from("\x08\x05\x3a\x01\x41\x3a\x01\x42"s);
    ASSERT_EQ(settings.fields().size(), 1u);
    EXPECT_EQ(*settings.payload(7), "B");
}

TEST(RawSettings, ReadsNumbersByPath) {
    using P = std::array<uint64_t, 2>;
    // The tag ca 01 is 202 = 25 * 8 + 2, a length-delimited field 25. Its empty wrapper reads as
    // 0, not as missing.
    EXPECT_EQ(from("\x3a\x03\xca\x01\x00"s).uint(P{7, 25}), 0u);
    EXPECT_EQ(from("\x3a\x05\xca\x01\x02\x08\x01"s).uint(P{7, 25}), 1u);
    // The tag c8 01 is 200 = 25 * 8 + 0, so the same path also reads a bare varint. A missing
    // value would show up here as 99.
    EXPECT_EQ(from("\x3a\x03\xc8\x01\x00"s).uint(P{7, 25}).value_or(99), 0u);
    EXPECT_EQ(from("\x3a\x03\xc8\x01\x07"s).uint(P{7, 25}), 7u);
    // No number comes back for a path that stops at the top-level field, for a fixed64 value (tag
    // c9 01), or for a top-level field that isn't there.
    EXPECT_FALSE(from("\x3a\x03\xca\x01\x00"s).uint(std::array<uint64_t, 1>{7}));
    EXPECT_FALSE(from("\x3a\x0a\xc9\x01\x01\x00\x00\x00\x00\x00\x00\x00"s).uint(P{7, 25}));
    EXPECT_FALSE(from("\x3a\x03\xca\x01\x00"s).uint(P{8, 25}));
}

TEST(RawSettings, SetWritesEachValueKindAsSpecified) {
    struct Case {
        SettingValue value;
        std::string inner;  // bytes of message 7 after setting field 25
    };
    // A bare false or zero is left out of the message, while a wrapped default stays as an empty
    // wrapper, so the two remain distinguishable. Negative zero counts as zero and is left out
    // too. The varint ac 02 is 44 + 2 * 128 = 300.
    const Case cases[] = {
        {{SettingValue::Bool{true}}, "\xc8\x01\x01"s},
        {{SettingValue::Bool{false}}, ""s},
        {{SettingValue::WrappedBool{true}}, "\xca\x01\x02\x08\x01"s},
        {{SettingValue::WrappedBool{false}}, "\xca\x01\x00"s},
        {{SettingValue::WrappedU32{300}}, "\xca\x01\x03\x08\xac\x02"s},
        {{SettingValue::WrappedU32{0}}, "\xca\x01\x00"s},
        {{SettingValue::U64{300}}, "\xc8\x01\xac\x02"s},
        {{SettingValue::U64{0}}, ""s},
        {{SettingValue::WrappedString{"on"}}, "\xca\x01\x04\x0a\x02on"s},
        {{SettingValue::WrappedString{""}}, "\xca\x01\x00"s},
        {{SettingValue::F32{1.0f}}, "\xcd\x01\x00\x00\x80\x3f"s},
        {{SettingValue::F32{-0.0f}}, ""s},
    };
    const std::array<uint64_t, 2> path{7, 25};
    for (const auto& c : cases) {
        // Settings are rebuilt for each case, so no case sees the result of the one before. Where
        // the new value is a default, the old 5 must disappear and leave field 7 with an empty
        // payload.
        RawSettings settings = from("\x3a\x03\xc8\x01\x05"s);  // an old varint 25 is replaced
        const auto patch = settings.set(path, c.value);
        ASSERT_TRUE(patch);
        EXPECT_EQ(*settings.payload(7), c.inner);
        std::string expected_patch;
        write_field(7, c.inner, expected_patch);
        EXPECT_EQ(util::base64_decode(*patch), expected_patch);
    }
}

TEST(RawSettings, SetMovesTheChangedFieldLastAndKeepsItsNeighbours) {
    // 6 holds: field 1 = 9, field 29 {1: 1, 2: 2, 3: 3}, field 40 = 4.
    RawSettings settings = from("\x32\x0e\x08\x09\xea\x01\x06\x08\x01\x10\x02\x18\x03\xc0\x02\x04"s);
    const std::array<uint64_t, 3> path{6, 29, 2};
    // Zero removes 6.29.2, so the length of field 29 falls from 6 to 4. Field 29 is written again
    // behind field 40, while fields 1 and 40 keep their bytes and order.
    ASSERT_TRUE(settings.set(path, {SettingValue::U64{0}}));
    EXPECT_EQ(*settings.payload(6), "\x08\x09\xc0\x02\x04\xea\x01\x04\x08\x01\x18\x03"s);

    // A new path is created inside an absent top-level field.
    const std::array<uint64_t, 3> fresh{19, 4, 1};
    ASSERT_TRUE(settings.set(fresh, {SettingValue::U64{1}}));
    EXPECT_EQ(*settings.payload(19), "\x22\x02\x08\x01"s);
}

TEST(RawSettings, SetRefusesUnwalkablePathsAndLeavesTheMap) {
    RawSettings settings = from("\x32\x03\xe8\x01\x05"s);  // 6.29 is a varint
    const auto before = settings;
    const std::array<uint64_t, 3> through_varint{6, 29, 2};
    EXPECT_FALSE(settings.set(through_varint, {SettingValue::U64{1}}));
    // A path of one number names a whole top-level message and leaves no inner field to write.
    EXPECT_FALSE(settings.set(std::array<uint64_t, 1>{6}, {SettingValue::U64{1}}));
    // The payload is the single byte 08, a varint tag without its value. Rewriting such a message
    // could lose bytes, so set refuses.
    RawSettings broken = from("\x32\x01\x08"s);  // message 6 does not split
    EXPECT_FALSE(broken.set(std::array<uint64_t, 2>{6, 1}, {SettingValue::U64{1}}));
    EXPECT_EQ(settings, before);
}

TEST(RawSettings, MergeReplacesWholeTopLevelFields) {
    RawSettings mine = from("\x5a\x01\x41\x72\x01\x42"s);  // 11, 14
    mine.merge(from("\x5a\x01\x43"s));
    // Field 11 takes the incoming payload whole, and field 14, which the incoming settings lack,
    // is kept.
    EXPECT_EQ(mine.to_wire(), "\x5a\x01\x43\x72\x01\x42"s);
}

}  // namespace
}  // namespace discord::settings_proto
