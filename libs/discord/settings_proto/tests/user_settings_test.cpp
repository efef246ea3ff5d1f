#include "discord/settings_proto/user_settings.hpp"

#include <gtest/gtest.h>

#include "builders.hpp"
#include "util/base64.hpp"

namespace discord::settings_proto {
namespace {

using namespace test;
using namespace std::string_literals;

constexpr uint64_t kNow = 1'700'000'000'000;

TEST(DecodeWire, EmptyInputGivesTheDefaults) {
    const auto settings = decode_wire("").value();
    EXPECT_EQ(settings.status, "online");
    EXPECT_FALSE(settings.custom_status);
    EXPECT_TRUE(settings.folders.empty() && settings.favorites.empty() && settings.colors.empty());
    EXPECT_EQ(settings.data_version, 0u);
    EXPECT_TRUE(settings.raw.empty());
}

TEST(DecodeWire, ReadsStatusLocaleThemeAndVersion) {
    const auto theme = ld(3, uw(2, 7) + ld(4, ld(1, "#ff00aa") + ld(1, "#12345") + ld(1, "x123456") + ld(1, "#zzzzzz") +
                                             vi(3, 0xFFFFFFFF) + vi(4, 40)));
    const auto wire = ld(1, vi(3, 42)) + ld(11, tw(1, "dnd")) + ld(11, tw(1, "")) + ld(12, tw(1, "fr")) + ld(13, theme);
    const auto settings = decode_wire(wire, kNow).value();
    EXPECT_EQ(settings.data_version, 42u);
    EXPECT_EQ(settings.status, "dnd");  // an empty status text leaves the earlier one
    EXPECT_EQ(settings.locale, "fr");
    EXPECT_EQ(settings.preset, 7u);
    EXPECT_EQ(settings.colors, (std::vector<std::string>{"#ff00aa", "#zzzzzz"}));
    EXPECT_EQ(settings.angle, -1.0f);
    EXPECT_EQ(settings.base_mix, 40.0f);
    EXPECT_EQ(settings.status_raw, tw(1, ""));
}

TEST(DecodeWire, KeepsOnlyLiveCustomStatuses) {
    struct Case {
        std::string custom;
        std::optional<std::string> text;  // none: dropped
    };
    const Case cases[] = {
        {f64(2, 99), std::nullopt},                                     // only an emoji id
        {ld(1, "hi") + f64(4, 0), "hi"},                                // expiry 0 = none
        {ld(1, "hi") + f64(4, kNow), "hi"},                             // expires this millisecond
        {ld(1, "hi") + f64(4, kNow - 1), std::nullopt},                 // expired
        {ld(3, "\xF0\x9F\x94\xA5") + tw(6, "details"), ""},             // emoji name alone
    };
    for (const auto& c : cases) {
        const auto settings = decode_wire(ld(11, ld(2, c.custom)), kNow).value();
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
    padded += ld(9, std::string(65536 - padded.size() - 4, 'a'));
    ASSERT_EQ(padded.size(), 65536u);
    EXPECT_EQ(decode_wire(ld(11, padded), kNow)->status, "idle");
    EXPECT_FALSE(decode("YWI"));
}

TEST(DecodeWire, CleansTheFolderList) {
    constexpr uint64_t A = 1, B = 2, C = 3;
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
    EXPECT_EQ(decode_folder(tw(3, long_name))->name, std::string(100, 'n'));
    EXPECT_FALSE(decode_folder(tw(3, "\t\t"))->name);
    EXPECT_EQ(decode_folder(tw(3, "a\x01" "b\xC2\x85"))->name, "a b ");
    EXPECT_FALSE(decode_folder(uw(4, 16'777'216))->color);
    EXPECT_EQ(decode_folder(uw(4, 16'777'215))->color, 16'777'215u);
    EXPECT_EQ(decode_folder(f64(1, 9) + ld(1, ids({10, 11})))->guild_ids, (std::vector<uint64_t>{9, 10, 11}));
    EXPECT_FALSE(decode_folder(ld(1, "1234567")));  // packed ids not a multiple of 8
}

TEST(DecodeFavorites, SortsAndSkipsIncompleteEntries) {
    auto entry = [](uint64_t channel, uint64_t position) { return ld(1, f64(1, channel) + ld(2, vi(3, position))); };
    const auto message = entry(9, 3) + entry(8, 1) + entry(2, 1) + entry(0, 0) + ld(1, f64(5, 0)) +
                         ld(1, f64(1, 6) + ld(2, ld(1, "  ") + vi(2, 2) + f64(4, 77))) + vi(2, 1) + uw(3, 0);
    const auto favorites = decode_favorites(message).value();
    std::vector<std::pair<uint32_t, uint64_t>> order;
    for (const auto& f : favorites.list) order.emplace_back(f.position, f.channel_id);
    EXPECT_EQ(order, (std::vector<std::pair<uint32_t, uint64_t>>{{0, 6}, {1, 2}, {1, 8}, {3, 9}}));
    EXPECT_FALSE(favorites.list[0].nickname);  // blank
    EXPECT_TRUE(favorites.list[0].is_category);
    EXPECT_EQ(favorites.list[0].parent_id, 77u);
    EXPECT_TRUE(favorites.flag);
    EXPECT_EQ(favorites.show, false);
}

TEST(EncodeStatusPatch, KeepsUnknownStatusFieldsAndRewritesTheRest) {
    UserSettings settings;
    settings.status_raw = tw(1, "idle") + vi(3, 5) + vi(4, 6) + ld(2, ld(1, "old"));
    const CustomStatus custom{.text = "hi", .emoji_id = 1, .emoji_name = "e", .expires_at_ms = 2, .details = "not sent"};
    const auto patch = util::base64_decode(*encode_status_patch(settings, "dnd", custom));
    const auto expected_custom = ld(1, "hi") + "\x11"s + ids({1}) + ld(3, "e") + "\x21"s + ids({2});
    EXPECT_EQ(patch, ld(11, vi(3, 5) + tw(1, "dnd") + ld(2, expected_custom)));

    // No text and no emoji name clears the custom status; an empty status is still written.
    EXPECT_EQ(util::base64_decode(*encode_status_patch(settings, "", CustomStatus{})), ld(11, vi(3, 5) + tw(1, "")));

    settings.status_raw = "\x0a"s;
    EXPECT_FALSE(encode_status_patch(settings, "dnd", std::nullopt));
    settings.status_raw.clear();
    EXPECT_FALSE(encode_status_patch(settings, std::string(65536, 'x'), std::nullopt));
}

}  // namespace
}  // namespace discord::settings_proto
