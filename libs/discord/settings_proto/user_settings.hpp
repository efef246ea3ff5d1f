#pragma once
// Typed view of settings type 1, the account's preloaded user settings.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "discord/settings_proto/raw_settings.hpp"
#include "discord/settings_proto/wire.hpp"

namespace discord::settings_proto {

// The status message (field 11) is at most this long, decoded or written.
inline constexpr size_t kMaxStatusBytes = 65536;

struct CustomStatus {
    std::string text;
    std::optional<uint64_t> emoji_id;
    std::optional<std::string> emoji_name;
    std::optional<uint64_t> expires_at_ms;
    std::optional<std::string> details;
    bool operator==(const CustomStatus&) const = default;
};

// One entry of the server rail; an entry without id is one guild in no folder.
struct Folder {
    std::optional<uint64_t> id;
    std::vector<uint64_t> guild_ids;
    std::optional<std::string> name;
    std::optional<uint32_t> color;  // 0xRRGGBB
    bool operator==(const Folder&) const = default;
};

// One channel of the favourites server.
struct Favorite {
    uint64_t channel_id = 0;
    std::optional<std::string> nickname;
    bool is_category = false;
    uint32_t position = 0;
    std::optional<uint64_t> parent_id;
    bool field6_flag = false;
    bool operator==(const Favorite&) const = default;
};

struct Favorites {
    std::vector<Favorite> list;  // sorted by (position, channel id)
    bool flag = false;
    std::optional<bool> show;
};

struct UserSettings {
    RawSettings raw;
    uint64_t data_version = 0;
    std::string status = "online";
    Bytes status_raw;
    std::optional<CustomStatus> custom_status;
    std::optional<std::string> locale;
    std::vector<std::string> colors;
    std::optional<float> angle;
    std::optional<float> base_mix;
    std::optional<uint32_t> preset;
    std::vector<Folder> folders;
    std::vector<Favorite> favorites;
    bool favorites_flag = false;
    std::optional<bool> show_favorites;

    // Settings holding only a folder list, as built without the service (demo mode).
    static UserSettings from_folders(std::vector<Folder> folders, std::string status,
                                     std::optional<CustomStatus> custom_status);
};

// `now_ms` decides which custom statuses have expired.
std::expected<UserSettings, DecodeError> decode_wire(BytesView message, uint64_t now_ms = wall_clock_ms());
std::expected<UserSettings, DecodeError> decode(std::string_view base64_text, uint64_t now_ms = wall_clock_ms());

std::optional<Folder> decode_folder(BytesView folder_message);
std::optional<Favorites> decode_favorites(BytesView favorites_message);

// The patch of field 11 with a new status and custom status; none when the
// stored status bytes do not split or the result exceeds kMaxStatusBytes.
// The custom status is patched, not rebuilt: while its text and emoji are
// the shown one's, every field besides them and the expiry stays as stored;
// a different text or emoji is a new status created at `now_ms`, which keeps
// nothing of the old one's message.
std::optional<std::string> encode_status_patch(const UserSettings& settings, const std::string& status,
                                               const std::optional<CustomStatus>& custom_status,
                                               uint64_t now_ms = wall_clock_ms());

// The setting paths the settings window reads and writes.
struct SettingPath {
    using P2 = std::array<uint64_t, 2>;
    using P3 = std::array<uint64_t, 3>;
    static constexpr P2 afk_timeout{5, 6};                     // seconds, read only
    static constexpr P2 hide_stream_previews{5, 10};           // inverted "Show Stream Previews"
    static constexpr P2 spoilers{6, 4};                        // wrapped text
    static constexpr P2 sticker_animation{6, 15};              // wrapped u32 0..2
    static constexpr P2 spam_filter{6, 27};                    // 3, 2, 1
    static constexpr P2 stickers_in_autocomplete{6, 28};
    static constexpr P3 explicit_filter_servers{6, 29, 1};     // 1 show, 2 blur, 3 block
    static constexpr P3 explicit_filter_friend_dms{6, 29, 2};
    static constexpr P3 explicit_filter_other_dms{6, 29, 3};
    static constexpr P2 search_all_dms{6, 36};
    static constexpr P2 games_in_autocomplete{6, 39};
    static constexpr P2 reaction_notifications{7, 7};          // 0 all, 1 DMs only, 2 never
    static constexpr P2 notify_friends_online{7, 12};
    static constexpr P2 notify_friend_anniversary{7, 14};
    static constexpr P2 notify_friend_profile{7, 16};
    static constexpr P2 notify_server_events{7, 22};
    static constexpr P2 share_profile_updates{7, 24};
    static constexpr P2 share_online{7, 25};
    static constexpr P2 share_streaming{7, 26};
    static constexpr P2 activity_sharing_legacy{8, 14};        // read only fallback of activity_sharing
    static constexpr P2 message_requests{8, 17};
    static constexpr P2 no_activity_ads{8, 18};                // inverted
    static constexpr P2 activity_sharing{8, 29};               // 1 all, 2 small servers, 3 none
    static constexpr P2 no_third_party_ads{8, 30};             // inverted
    static constexpr P2 no_personalised_messages{8, 33};       // inverted
    static constexpr P2 no_discoverable_content{8, 35};        // inverted
    static constexpr P2 show_favorites{15, 3};
    static constexpr P2 voice_clips{19, 1};
};

}  // namespace discord::settings_proto
