// The synced-settings codec on random bytes: the user settings (first byte
// even) or the frecency settings (odd), decoded, their typed views read, and
// every kind of patch made on the decoded message; the second byte picks the
// values the patches write. Beyond not crashing: what decodes keeps its raw
// fields through a write and a read, a patch reads back as what it wrote, and
// the patched settings still decode.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "util/base64.hpp"
#include "discord/settings_proto/frecency.hpp"
#include "discord/settings_proto/guild_folders.hpp"
#include "discord/settings_proto/raw_settings.hpp"
#include "discord/settings_proto/user_settings.hpp"

namespace {

using namespace discord::settings_proto;

constexpr uint64_t kNow = 1'700'000'000'000;

void require(bool condition) {
    if (!condition) std::abort();
}

// The settings after `patch` was merged into `raw`; they must decode.
UserSettings applied(RawSettings raw, const std::string& patch) {
    const auto patched = RawSettings::from_base64(patch);
    require(patched.has_value());
    raw.merge(*patched);
    auto settings = decode_wire(raw.to_wire(), kNow);
    require(settings.has_value());
    return std::move(*settings);
}

CustomStatus without_details(std::optional<CustomStatus> status) {
    auto shown = status.value_or(CustomStatus{});
    shown.details.reset();
    return shown;
}

void save_status(const UserSettings& settings, uint8_t choice) {
    static const std::array<std::string, 4> statuses = {"online", "idle", "dnd", "invisible"};
    const auto& status = statuses[choice % statuses.size()];
    const auto patch = encode_status_patch(settings, status, settings.custom_status);
    if (!patch) return;
    const auto after = applied(settings.raw, *patch);
    require(after.status == status);
    require(after.custom_status.has_value() == settings.custom_status.has_value());
    require(without_details(after.custom_status) == without_details(settings.custom_status));
}

enum class Kind { read_only, wrapped_bool, wrapped_u32, u64, wrapped_string };

struct PathKind {
    std::vector<uint64_t> path;
    Kind kind;
};

const std::vector<PathKind>& setting_paths() {
    using P = SettingPath;
    auto v = [](const auto& path) { return std::vector<uint64_t>(path.begin(), path.end()); };
    static const std::vector<PathKind> paths = {
        {v(P::afk_timeout), Kind::read_only},
        {v(P::hide_stream_previews), Kind::wrapped_bool},
        {v(P::spoilers), Kind::wrapped_string},
        {v(P::sticker_animation), Kind::wrapped_u32},
        {v(P::spam_filter), Kind::u64},
        {v(P::stickers_in_autocomplete), Kind::wrapped_bool},
        {v(P::explicit_filter_servers), Kind::u64},
        {v(P::explicit_filter_friend_dms), Kind::u64},
        {v(P::explicit_filter_other_dms), Kind::u64},
        {v(P::search_all_dms), Kind::wrapped_bool},
        {v(P::games_in_autocomplete), Kind::wrapped_bool},
        {v(P::reaction_notifications), Kind::u64},
        {v(P::notify_friends_online), Kind::wrapped_bool},
        {v(P::notify_friend_anniversary), Kind::wrapped_bool},
        {v(P::notify_friend_profile), Kind::wrapped_bool},
        {v(P::notify_server_events), Kind::wrapped_bool},
        {v(P::share_profile_updates), Kind::wrapped_bool},
        {v(P::share_online), Kind::wrapped_bool},
        {v(P::share_streaming), Kind::wrapped_bool},
        {v(P::activity_sharing_legacy), Kind::read_only},
        {v(P::message_requests), Kind::wrapped_bool},
        {v(P::no_activity_ads), Kind::wrapped_bool},
        {v(P::activity_sharing), Kind::u64},
        {v(P::no_third_party_ads), Kind::wrapped_bool},
        {v(P::no_personalised_messages), Kind::wrapped_bool},
        {v(P::no_discoverable_content), Kind::wrapped_bool},
        {v(P::show_favorites), Kind::wrapped_bool},
        {v(P::voice_clips), Kind::wrapped_bool},
    };
    return paths;
}

// Writes every setting path with a value of its kind and reads it back.
void write_settings(RawSettings raw, uint8_t choice) {
    static const std::array<std::string, 4> spoilers = {"ON_CLICK", "IF_MODERATOR", "ALWAYS", ""};
    for (const auto& [path, kind] : setting_paths()) {
        (void)raw.uint(path);
        const uint64_t number = choice % 4;
        std::optional<uint64_t> expected = number;
        SettingValue value;
        switch (kind) {
        case Kind::read_only: continue;
        case Kind::wrapped_bool:
            value = {SettingValue::WrappedBool{number % 2 == 1}};
            expected = number % 2;
            break;
        case Kind::wrapped_u32: value = {SettingValue::WrappedU32{static_cast<uint32_t>(number)}}; break;
        case Kind::u64:
            value = {SettingValue::U64{number}};
            if (number == 0) expected.reset();  // a zero varint is left out
            break;
        case Kind::wrapped_string: value = {SettingValue::WrappedString{spoilers[number]}}; break;
        }
        const auto patch = raw.set(path, value);
        if (!patch) continue;
        require(RawSettings::from_base64(*patch).has_value());
        if (kind == Kind::wrapped_string) {
            const auto* top = raw.payload(path.front());
            require(top != nullptr);
            const auto field = field_at(*top, std::span(path).subspan(1));
            require(field && string_value(field->value) == spoilers[number]);
        } else {
            require(raw.uint(path) == expected);
        }
    }
    // The two kinds no settings-window path writes: a plain bool and a float.
    const uint64_t flag[] = {19, 2}, ratio[] = {19, 3};
    const bool on = choice & 0x10;
    if (raw.set(flag, {SettingValue::Bool{on}})) require(raw.uint(flag) == (on ? std::optional<uint64_t>(1) : std::nullopt));
    if (raw.set(ratio, {SettingValue::F32{static_cast<float>(choice) / 7.0f}})) {
        const auto* top = raw.payload(19);
        const auto field = top ? field_at(*top, std::span(ratio).subspan(1)) : std::nullopt;
        require(choice == 0 ? !field : field && field->wire_type == 5);
    }
    require(decode_wire(raw.to_wire(), kNow).has_value());
}

// Moves a guild and a folder of the rail to a place the choice picks.
void move_in_rail(RawSettings raw, uint8_t choice) {
    const auto folders = raw.folders();
    std::vector<uint64_t> guilds, folder_ids;
    for (const auto& folder : folders) {
        guilds.insert(guilds.end(), folder.guild_ids.begin(), folder.guild_ids.end());
        if (folder.id) folder_ids.push_back(*folder.id);
    }
    auto pick = [&](const std::vector<uint64_t>& ids, unsigned at) { return ids.empty() ? uint64_t{9} : ids[at % ids.size()]; };
    const auto target = static_cast<MoveTarget>(choice % 7);
    const bool by_folder = target == MoveTarget::IntoFolder || target == MoveTarget::BeforeFolder ||
                           target == MoveTarget::AfterFolder;
    const auto target_id = by_folder ? pick(folder_ids, choice / 7) : pick(guilds, choice / 7);

    const auto guild = pick(guilds, choice / 3);
    auto moved = raw;
    const auto result = moved.move_guild(guild, target, target_id);
    if (result.kind == MoveResult::Kind::patch) {
        const auto after = applied(raw, result.patch);
        size_t seen = 0;
        for (const auto& folder : after.folders) seen += std::ranges::count(folder.guild_ids, guild);
        require(seen == 1);
        require(moved.folders() == after.folders);
    }
    if (folder_ids.empty()) return;
    moved = raw;
    const auto folder_result = moved.move_folder(pick(folder_ids, choice / 5), target, target_id);
    if (folder_result.kind == MoveResult::Kind::patch) require(applied(raw, folder_result.patch).folders == moved.folders());
}

void user_settings(BytesView message, uint8_t choice) {
    const auto settings = decode_wire(message, kNow);
    if (!settings) return;
    const auto wire = settings->raw.to_wire();
    const auto again = RawSettings::from_wire(wire);
    require(again && *again == settings->raw);
    require(decode_wire(wire, kNow).has_value());
    (void)decode_favorites(settings->raw.payload(15) ? BytesView(*settings->raw.payload(15)) : BytesView{});

    save_status(*settings, choice);
    write_settings(settings->raw, choice);
    move_in_rail(settings->raw, choice);
}

void frecency(BytesView message, uint8_t choice) {
    auto decoded = decode_frecency(util::base64_encode(message), kNow);
    if (!decoded) return;
    (void)decoded->frequent_emoji(kNow);
    (void)decoded->frequent_reactions(kNow);

    FavoriteGif gif;
    gif.url = decoded->favorite_gifs.empty() || choice % 2 ? "https://gifs.example/new.gif"
                                                           : decoded->favorite_gifs.front().url;
    gif.src = gif.url;
    const bool add = choice % 4 < 2;
    if (const auto patch = encode_favorite_gif_patch(*decoded, gif, add)) {
        const auto after = decode_frecency(*patch, kNow);
        require(after && after->is_favorite_gif(gif.url) == add);
    }
    decoded->set_favorite_gif(gif, add);
    require(decoded->is_favorite_gif(gif.url) == add);

    auto& uses = choice % 8 < 4 ? decoded->emoji_uses : decoded->reaction_uses;
    uses[uses.empty() ? std::string("fire") : uses.begin()->first].track(kNow);
    const auto usage_patch = encode_emoji_frecency_patch(&decoded->emoji_uses, &decoded->reaction_uses, kNow);
    require(decode_frecency(usage_patch, kNow).has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const BytesView message(reinterpret_cast<const char*>(data) + 2, size - 2);
    if (data[0] % 2 == 0) user_settings(message, data[1]);
    else frecency(message, data[1]);
    return 0;
}
