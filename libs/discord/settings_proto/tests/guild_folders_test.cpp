#include "discord/settings_proto/guild_folders.hpp"

#include <gtest/gtest.h>

#include "builders.hpp"
#include "util/base64.hpp"

namespace discord::settings_proto {
namespace {

using namespace test;
using namespace std::string_literals;
using Kind = MoveResult::Kind;

constexpr uint64_t A = 1, B = 2, C = 3, X = 24;

std::string lone(uint64_t guild) { return ld(1, ld(1, ids({guild}))); }
std::string folder(uint64_t id, std::initializer_list<uint64_t> guilds, const std::string& extra = "") {
    return ld(1, ld(1, ids(guilds)) + uw(2, id) + extra);
}

RawSettings with_list(const std::string& list) {
    RawSettings settings;
    settings.store(14, list);
    settings.store(5, "\x08\x01"s);  // another top-level field, never touched
    return settings;
}

// The guild lists of the entries of the stored field 14, in order.
std::vector<std::pair<std::optional<uint64_t>, std::vector<uint64_t>>> layout(const RawSettings& settings) {
    std::vector<std::pair<std::optional<uint64_t>, std::vector<uint64_t>>> out;
    const auto parsed = parse_folder_entries(*settings.payload(14));
    for (const auto& entry : parsed->entries)
        out.emplace_back(entry.folder.id, entry.folder.guild_ids);
    return out;
}

using Layout = decltype(layout(RawSettings{}));

TEST(MoveGuild, PlacesTheGuildAndKeepsUnreadBytes) {
    const auto name_and_unknown = tw(3, "Games") + uw(4, 0xff) + vi(9, 1);
    struct Case {
        std::string list;
        MoveTarget target;
        uint64_t target_id;
        Layout expected;
    };
    const Case cases[] = {
        {folder(5, {A, B}, name_and_unknown), MoveTarget::Top, 0, {{{}, {A}}, {5, {B}}}},
        {folder(5, {A}) + lone(B), MoveTarget::Bottom, 0, {{{}, {B}}, {{}, {A}}}},
        {lone(A) + folder(5, {C, B}), MoveTarget::BeforeServer, B, {{5, {C, A, B}}}},
        {lone(A) + folder(5, {C, B}), MoveTarget::AfterServer, C, {{5, {C, A, B}}}},
        {lone(A) + lone(C) + lone(B), MoveTarget::BeforeServer, B, {{{}, {C}}, {{}, {A}}, {{}, {B}}}},
        {lone(C) + lone(A), MoveTarget::AfterServer, X, {{{}, {A}}, {{}, {C}}}},
        {folder(5, {A, B}) + lone(C), MoveTarget::IntoFolder, 5, {{5, {B, A}}, {{}, {C}}}},
        {lone(A) + folder(5, {B}), MoveTarget::AfterFolder, 5, {{5, {B}}, {{}, {A}}}},
    };
    for (const auto& c : cases) {
        auto settings = with_list(c.list);
        const auto result = settings.move_guild(A, c.target, c.target_id);
        ASSERT_EQ(result.kind, Kind::patch) << static_cast<int>(c.target);
        EXPECT_EQ(layout(settings), c.expected) << static_cast<int>(c.target);
        EXPECT_EQ(util::base64_decode(result.patch), ld(14, *settings.payload(14)));
        EXPECT_EQ(*settings.payload(5), "\x08\x01"s);
    }
    // The folder's name, colour and unknown field follow its new field 1.
    auto settings = with_list(folder(5, {A, B}, name_and_unknown));
    settings.move_guild(A, MoveTarget::Top, 0);
    EXPECT_EQ(*settings.payload(14), lone(A) + ld(1, ld(1, ids({B})) + uw(2, 5) + name_and_unknown));
}

TEST(MoveGuild, ReportsNothingToDoAndLeavesTheMap) {
    struct Case {
        std::string list;
        MoveTarget target;
        uint64_t target_id;
    };
    const Case cases[] = {
        {lone(A) + lone(B), MoveTarget::AfterServer, A},
        {lone(A) + lone(B), MoveTarget::IntoFolder, 9},
        {folder(5, {A}), MoveTarget::IntoFolder, 5},  // the emptied folder is gone first
        {lone(A) + lone(B), MoveTarget::Top, 0},       // already first in the lone form
        {folder(5, {B}), MoveTarget::BeforeFolder, 6},
    };
    for (const auto& c : cases) {
        auto settings = with_list(c.list);
        const auto before = settings;
        EXPECT_EQ(settings.move_guild(A, c.target, c.target_id).kind, Kind::nothing_to_do);
        EXPECT_EQ(settings, before);
    }
    // The same first place stored in another form is rewritten in the lone form.
    auto settings = with_list(ld(1, f64(1, A)) + lone(B));
    EXPECT_EQ(settings.move_guild(A, MoveTarget::Top, 0).kind, Kind::patch);
    EXPECT_EQ(*settings.payload(14), lone(A) + lone(B));
}

TEST(MoveGuild, MovesOtherFieldsBehindTheFoldersAndRefusesMalformedLists) {
    auto settings = with_list(vi(2, 7) + lone(B) + lone(A));
    ASSERT_EQ(settings.move_guild(A, MoveTarget::Top, 0).kind, Kind::patch);
    EXPECT_EQ(*settings.payload(14), lone(A) + lone(B) + vi(2, 7));

    auto broken = with_list(ld(1, vi(2, 1)));
    const auto before = broken;
    EXPECT_EQ(broken.move_guild(A, MoveTarget::Top, 0).kind, Kind::unreadable);
    EXPECT_EQ(broken.move_folder(5, MoveTarget::Top, 0).kind, Kind::unreadable);
    EXPECT_EQ(broken, before);
    EXPECT_TRUE(broken.folders().empty());
    EXPECT_TRUE(RawSettings().folders().empty());
}

TEST(MoveFolder, PlacesWholeFoldersWithoutNesting) {
    const auto list = lone(A) + folder(5, {B, X}) + folder(9, {C});
    struct Case {
        MoveTarget target;
        uint64_t target_id;
        std::optional<Layout> expected;  // none: nothing to do
    };
    const Case cases[] = {
        {MoveTarget::Top, 0, Layout{{5, {B, X}}, {{}, {A}}, {9, {C}}}},
        {MoveTarget::AfterFolder, 9, Layout{{{}, {A}}, {9, {C}}, {5, {B, X}}}},
        {MoveTarget::BeforeServer, C, Layout{{{}, {A}}, {5, {B, X}}, {9, {C}}}},
        {MoveTarget::AfterServer, 77, Layout{{5, {B, X}}, {{}, {A}}, {9, {C}}}},  // nowhere: to the front
        {MoveTarget::IntoFolder, 9, std::nullopt},
        {MoveTarget::BeforeFolder, 5, std::nullopt},
        {MoveTarget::AfterServer, X, std::nullopt},  // only in the moved folder
    };
    for (const auto& c : cases) {
        auto settings = with_list(list);
        const auto result = settings.move_folder(5, c.target, c.target_id);
        if (!c.expected) {
            EXPECT_EQ(result.kind, Kind::nothing_to_do) << static_cast<int>(c.target);
            EXPECT_EQ(*settings.payload(14), list);
            continue;
        }
        const auto kind = c.expected == layout(with_list(list)) ? Kind::nothing_to_do : Kind::patch;
        EXPECT_EQ(result.kind, kind) << static_cast<int>(c.target);
        EXPECT_EQ(layout(settings), *c.expected) << static_cast<int>(c.target);
    }
}

TEST(EncodeFolder, WritesTheLoneFormAndRoundTrips) {
    EXPECT_EQ(encode_folder({.id = {}, .guild_ids = {1}, .name = {}, .color = {}}),
              "\x0a\x0a\x0a\x08\x01\x00\x00\x00\x00\x00\x00\x00"s);
    EXPECT_EQ(lone_guild_entry(1).raw, encode_folder({.id = {}, .guild_ids = {1}, .name = {}, .color = {}}));
    const std::vector<Folder> folders{{.id = 5, .guild_ids = {A, B}, .name = "Fun", .color = 0x123456},
                                      {.id = {}, .guild_ids = {C}, .name = {}, .color = {}}};
    const auto settings = UserSettings::from_folders(folders, "idle", std::nullopt);
    EXPECT_EQ(settings.raw.folders(), folders);
    EXPECT_EQ(settings.status, "idle");
    EXPECT_EQ(decode_wire(settings.raw.to_wire())->folders, folders);
}

}  // namespace
}  // namespace discord::settings_proto
