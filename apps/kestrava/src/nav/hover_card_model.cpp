/*
 * Turns the store's records into plain values the hover card can paint, without any drawing.
 * voice_rows resolves user ids into names and avatars, and avatar_row_layout later decides how
 * many of a row's people fit.
 */
#include "nav/hover_card_model.hpp"

#include <algorithm>

#include "discord/model/user_name.hpp"
#include "store/store.hpp"

namespace kestrava::nav {

namespace {

// Gives one entry per id, in order. An unknown user becomes a blank person, so the row's count
// stays right.
std::vector<CardPerson> people(const Store& store, const std::vector<Id>& ids) {
    std::vector<CardPerson> result;
    result.reserve(ids.size());
    for (const Id id : ids) {
        const auto user = store.users.find(id);
        if (user == store.users.end()) {
            result.push_back({});
            continue;
        }
        const auto& record = user->second;
        result.push_back({record.avatar_or_default(48), discord::model::display_name(record)});
    }
    return result;
}

}  // namespace

std::vector<VoiceRow> voice_rows(const Store& store, Id guild_id) {
    const GuildVoiceUsers users = store.guild_voice_users(guild_id);
    std::vector<VoiceRow> rows;
    const auto add = [&](const std::vector<Id>& ids, std::string_view glyph, std::size_t places) {
        if (!ids.empty()) rows.push_back({people(store, ids), glyph, places});
    };
    add(users.stage, "\U000F1004", 3);
    add(users.voice, "\U000F1010", 6);
    add(users.streaming, "\uE7F4", 6);
    return rows;
}

// The chip uses up one place: 8 people in 6 places show 5 and "+3", while 6 show all. A row with
// people needs places of at least 1, since places - 1 is unsigned.
AvatarRowLayout avatar_row_layout(std::size_t count, std::size_t places) {
    const std::size_t shown = count > places ? places - 1 : count;
    const std::size_t hidden = count - shown;
    if (hidden == 0) return {shown, {}};
    std::string chip = "+";
    chip += std::to_string(std::min<std::size_t>(hidden, 99));
    return {shown, std::move(chip)};
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> guild_member_counts(const Store& store, Id guild_id) {
    for (const auto& [key, list] : store.member_lists)
        if (key.guild_id == guild_id && list.member_count > 0)
            return std::pair<std::uint64_t, std::uint64_t>{list.online_count, list.member_count};
    // The server record has only a total, so online is given as 0.
    const auto guild = store.guilds.find(guild_id);
    if (guild != store.guilds.end() && guild->second.member_count && *guild->second.member_count != 0)
        return std::pair<std::uint64_t, std::uint64_t>{0, *guild->second.member_count};
    return std::nullopt;
}

}  // namespace kestrava::nav
