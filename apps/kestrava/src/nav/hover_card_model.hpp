#pragma once
// What a server's hover card on the rail shows: its people in voice as rows
// of overlapping avatars with a "+n" chip, and its member counts.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "discord/model/id.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::nav {

using discord::model::Id;

struct CardPerson {
    std::optional<std::string> avatar_url;
    std::string name;
    bool operator==(const CardPerson&) const = default;
};

struct VoiceRow {
    std::vector<CardPerson> people;
    std::string_view glyph;
    std::size_t places = 0;
};

// Stage, then voice without streaming, then streaming; empty lists give no row.
std::vector<VoiceRow> voice_rows(const Store& store, Id guild_id);

// How a row of `count` avatars fits `places`: shown avatars and the chip text
// ("+n", n at most 99; empty without a chip).
struct AvatarRowLayout {
    std::size_t shown = 0;
    std::string chip;
    bool operator==(const AvatarRowLayout&) const = default;
};
AvatarRowLayout avatar_row_layout(std::size_t count, std::size_t places);

// (online, members) from the lazy member list, else the server record.
std::optional<std::pair<std::uint64_t, std::uint64_t>> guild_member_counts(const Store& store, Id guild_id);

}  // namespace kestrava::nav
