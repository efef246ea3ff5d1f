#include "discord/settings_proto/user_settings.hpp"

#include <algorithm>
#include <unordered_set>

#include "util/base64.hpp"
#include "util/utf8.hpp"

namespace discord::settings_proto {
namespace {

constexpr size_t kMaxFolderNameChars = 100;

inline std::unexpected<DecodeError> fail() { return std::unexpected(DecodeError{}); }

// True when valid UTF-8 `text` is empty or holds only white space (Unicode's White_Space).
bool is_blank(std::string_view text) {
    return util::trim_white_space(text).empty();
}

// At most the first 100 characters, control characters (C0, DEL, C1) as spaces.
std::string clean_folder_name(std::string_view text) {
    std::string cleaned;
    size_t chars = 0;
    for (size_t i = 0; i < text.size() && chars < kMaxFolderNameChars; ++chars) {
        const auto lead = static_cast<uint8_t>(text[i]);
        const size_t length = util::utf8_decode(text, i).length;
        const bool c0_or_del = lead < 0x20 || lead == 0x7F;
        const bool c1 = lead == 0xC2 && static_cast<uint8_t>(text[i + 1]) < 0xA0;
        if (c0_or_del || c1) cleaned.push_back(' ');
        else cleaned.append(text.substr(i, length));
        i += length;
    }
    return cleaned;
}

std::optional<CustomStatus> decode_custom_status(BytesView message) {
    const auto fields = parse_message(message);
    if (!fields) return std::nullopt;
    CustomStatus status;
    for (const auto& field : *fields) {
        switch (field.number) {
        case 1:
            if (field.wire_type != 2) return std::nullopt;
            status.text = utf8_lossy(field.value);
            break;
        case 2:
        case 4: {
            if (field.wire_type != 1) return std::nullopt;
            const auto value = fixed64_value(field.value);
            auto& target = field.number == 2 ? status.emoji_id : status.expires_at_ms;
            target = value ? std::optional(value) : std::nullopt;
            break;
        }
        case 3: {
            if (field.wire_type != 2) return std::nullopt;
            auto name = utf8_lossy(field.value);
            status.emoji_name = name.empty() ? std::nullopt : std::optional(std::move(name));
            break;
        }
        case 6: {
            if (field.wire_type != 2) return std::nullopt;
            auto details = string_value(field.value);
            if (!details) return std::nullopt;
            status.details = std::move(*details);
            break;
        }
        default:
            break;
        }
    }
    return status;
}

bool custom_status_survives(const CustomStatus& status, uint64_t now_ms) {
    const bool has_content = !status.text.empty() || status.emoji_name.has_value();
    const bool expired = status.expires_at_ms && *status.expires_at_ms < now_ms;
    return has_content && !expired;
}

std::expected<void, DecodeError> decode_versions(BytesView payload, UserSettings& settings) {
    const auto fields = parse_message(payload);
    if (!fields) return fail();
    for (const auto& field : *fields) {
        if (field.number != 3) continue;
        const auto version = field.wire_type == 0 ? varint_value(field.value) : std::nullopt;
        if (!version) return fail();
        settings.data_version = *version;
    }
    return {};
}

std::expected<void, DecodeError> decode_status(BytesView payload, UserSettings& settings, uint64_t now_ms) {
    if (payload.size() > kMaxStatusBytes) return fail();
    settings.status_raw = Bytes(payload);
    const auto fields = parse_message(payload);
    if (!fields) return fail();
    for (const auto& field : *fields) {
        if (field.number == 1) {
            const auto text = field.wire_type == 2 ? string_value(field.value) : std::nullopt;
            if (!text) return fail();
            if (!text->empty()) settings.status = *text;
        } else if (field.number == 2) {
            if (field.wire_type != 2) return fail();
            auto custom = decode_custom_status(field.value);
            if (!custom) return fail();
            if (custom_status_survives(*custom, now_ms)) settings.custom_status = std::move(*custom);
        }
    }
    return {};
}

std::expected<void, DecodeError> decode_localisation(BytesView payload, UserSettings& settings) {
    const auto fields = parse_message(payload);
    if (!fields) return fail();
    for (const auto& field : *fields) {
        if (field.number != 1) continue;
        const auto text = field.wire_type == 2 ? string_value(field.value) : std::nullopt;
        if (!text) return fail();
        if (!text->empty()) settings.locale = *text;
    }
    return {};
}

std::expected<void, DecodeError> decode_custom_theme(BytesView payload, UserSettings& settings) {
    const auto fields = parse_message(payload);
    if (!fields) return fail();
    for (const auto& field : *fields) {
        if (field.number == 1 && field.wire_type == 2) {
            auto color = utf8_lossy(field.value);
            if (color.size() == 7 && color[0] == '#') settings.colors.push_back(std::move(color));
        } else if ((field.number == 3 || field.number == 4) && field.wire_type == 0) {
            const auto value = varint_value(field.value);
            if (!value) return fail();
            // Both are int32 on the wire: a stored -20 is a ten-byte varint, not 1.8e19.
            auto& target = field.number == 3 ? settings.angle : settings.base_mix;
            target = static_cast<float>(int32_value(*value));
        }
    }
    return {};
}

std::expected<void, DecodeError> decode_appearance(BytesView payload, UserSettings& settings) {
    const auto fields = parse_message(payload);
    if (!fields) return fail();
    for (const auto& field : *fields) {
        if (field.number != 3) continue;
        if (field.wire_type != 2) return fail();
        const auto theme = parse_message(field.value);
        if (!theme) return fail();
        for (const auto& inner : *theme) {
            if (inner.number == 2) {
                const auto preset = inner.wire_type == 2 ? uint_value(inner.value) : std::nullopt;
                if (!preset) return fail();
                settings.preset = static_cast<uint32_t>(*preset);
            } else if (inner.number == 4) {
                if (inner.wire_type != 2) return fail();
                if (auto decoded = decode_custom_theme(inner.value, settings); !decoded) return decoded;
            }
        }
    }
    return {};
}

// Drops zero and repeated ids, empty folders, and splits folder-less entries
// into one entry per guild.
void append_cleaned_folder(Folder folder, std::unordered_set<uint64_t>& seen, std::vector<Folder>& out) {
    std::erase_if(folder.guild_ids, [&](uint64_t id) { return id == 0 || !seen.insert(id).second; });
    if (folder.guild_ids.empty()) return;
    if (!folder.id && folder.guild_ids.size() >= 2) {
        for (const auto id : folder.guild_ids) out.push_back(Folder{.id = {}, .guild_ids = {id}, .name = {}, .color = {}});
        return;
    }
    out.push_back(std::move(folder));
}

std::expected<void, DecodeError> decode_folder_list(BytesView payload, UserSettings& settings) {
    const auto fields = parse_message(payload);
    if (!fields) return fail();
    std::unordered_set<uint64_t> seen;
    for (const auto& field : *fields) {
        if (field.number != 1) continue;
        if (field.wire_type != 2) return fail();
        auto folder = decode_folder(field.value);
        if (!folder) return fail();
        append_cleaned_folder(std::move(*folder), seen, settings.folders);
    }
    return {};
}

std::optional<Favorite> decode_favorite(uint64_t channel_id, BytesView message) {
    const auto fields = parse_message(message);
    if (!fields) return std::nullopt;
    Favorite favorite;
    favorite.channel_id = channel_id;
    for (const auto& field : *fields) {
        switch (field.number) {
        case 1: {
            if (field.wire_type != 2) return std::nullopt;
            auto nickname = utf8_lossy(field.value);
            favorite.nickname = is_blank(nickname) ? std::nullopt : std::optional(std::move(nickname));
            break;
        }
        case 2:
        case 3:
        case 6: {
            const auto value = field.wire_type == 0 ? varint_value(field.value) : std::nullopt;
            if (!value) return std::nullopt;
            if (field.number == 2) favorite.is_category = *value == 2;
            else if (field.number == 3) favorite.position = static_cast<uint32_t>(*value);
            else favorite.field6_flag = *value != 0;
            break;
        }
        case 4: {
            if (field.wire_type != 1) return std::nullopt;
            const auto parent = fixed64_value(field.value);
            favorite.parent_id = parent ? std::optional(parent) : std::nullopt;
            break;
        }
        default:
            break;
        }
    }
    return favorite;
}

// The stored custom-status message the view shows, if any: an expired or
// replaced one lends nothing to the next status.
BytesView shown_custom_status(const std::vector<Field>& status_fields, const std::optional<CustomStatus>& shown) {
    BytesView found;
    if (!shown) return found;
    for (const auto& field : status_fields)
        if (field.number == 2 && field.wire_type == 2 && decode_custom_status(field.value) == shown) found = field.value;
    return found;
}

// A different text or emoji makes a new status; a new expiry alone does not.
bool same_status(const CustomStatus& a, const CustomStatus& b) {
    return a.text == b.text && a.emoji_id == b.emoji_id && a.emoji_name == b.emoji_name;
}

// The custom-status message a save writes: text, emoji and expiry from
// `custom`. While `custom` is the stored status, the other fields of `stored`
// follow as stored (creation time, label and fields we do not know); a new
// status replaces the old message whole and is created at `now_ms`. None
// when `stored` does not split.
std::optional<Bytes> patch_custom_status(BytesView stored, const CustomStatus& custom, uint64_t now_ms) {
    const auto kept = parse_message(stored);
    if (!kept) return std::nullopt;
    const auto stored_status = decode_custom_status(stored);
    const bool renewed = !stored_status || !same_status(*stored_status, custom);
    Bytes out;
    if (!custom.text.empty()) write_field(1, custom.text, out);
    if (custom.emoji_id) {
        out.push_back(0x11);
        write_fixed64(*custom.emoji_id, out);
    }
    if (custom.emoji_name) write_field(3, *custom.emoji_name, out);
    if (custom.expires_at_ms) {
        out.push_back(0x21);
        write_fixed64(*custom.expires_at_ms, out);
    }
    if (renewed) {
        out.push_back(0x29);  // field 5, fixed 64 bits
        write_fixed64(now_ms, out);
        return out;
    }
    for (const auto& field : *kept)
        if (field.number > 4) out.append(field.raw);
    return out;
}

}  // namespace

std::optional<Folder> decode_folder(BytesView folder_message) {
    const auto fields = parse_message(folder_message);
    if (!fields) return std::nullopt;
    Folder folder;
    for (const auto& field : *fields) {
        if (field.number == 1) {
            if (field.wire_type == 1) {
                folder.guild_ids.push_back(fixed64_value(field.value));
            } else if (field.wire_type == 2 && field.value.size() % 8 == 0) {
                for (size_t i = 0; i < field.value.size(); i += 8) folder.guild_ids.push_back(fixed64_value(field.value.substr(i, 8)));
            } else {
                return std::nullopt;
            }
            continue;
        }
        if (field.number < 2 || field.number > 4) continue;
        if (field.wire_type != 2) return std::nullopt;
        if (field.number == 3) {
            const auto name = string_value(field.value);
            if (!name) return std::nullopt;
            auto cleaned = clean_folder_name(*name);
            folder.name = is_blank(cleaned) ? std::nullopt : std::optional(std::move(cleaned));
            continue;
        }
        const auto value = uint_value(field.value);
        if (!value) return std::nullopt;
        if (field.number == 2) folder.id = *value ? std::optional(*value) : std::nullopt;
        else folder.color = *value < (1u << 24) ? std::optional(static_cast<uint32_t>(*value)) : std::nullopt;
    }
    return folder;
}

std::optional<Favorites> decode_favorites(BytesView favorites_message) {
    const auto fields = parse_message(favorites_message);
    if (!fields) return std::nullopt;
    Favorites favorites;
    for (const auto& field : *fields) {
        if (field.number == 1) {
            if (field.wire_type != 2) return std::nullopt;
            const auto entry = parse_message(field.value);
            if (!entry) return std::nullopt;
            uint64_t channel_id = 0;
            std::optional<BytesView> message;
            for (const auto& part : *entry) {
                if (part.number == 1) {
                    if (part.wire_type != 1) return std::nullopt;
                    channel_id = fixed64_value(part.value);
                } else if (part.number == 2) {
                    if (part.wire_type != 2) return std::nullopt;
                    message = part.value;
                }
            }
            if (channel_id == 0 || !message) continue;
            auto favorite = decode_favorite(channel_id, *message);
            if (!favorite) return std::nullopt;
            favorites.list.push_back(std::move(*favorite));
        } else if (field.number == 2) {
            const auto value = field.wire_type == 0 ? varint_value(field.value) : std::nullopt;
            if (!value) return std::nullopt;
            favorites.flag = *value != 0;
        } else if (field.number == 3) {
            const auto value = field.wire_type == 2 ? uint_value(field.value) : std::nullopt;
            if (!value) return std::nullopt;
            favorites.show = *value != 0;
        }
    }
    std::stable_sort(favorites.list.begin(), favorites.list.end(), [](const Favorite& a, const Favorite& b) {
        return std::pair(a.position, a.channel_id) < std::pair(b.position, b.channel_id);
    });
    return favorites;
}

std::expected<UserSettings, DecodeError> decode_wire(BytesView message, uint64_t now_ms) {
    auto raw = RawSettings::from_wire(message);
    if (!raw) return fail();
    const auto fields = parse_message(message);
    if (!fields) return fail();
    UserSettings settings;
    settings.raw = std::move(*raw);
    for (const auto& field : *fields) {
        const auto number = field.number;
        if (number != 1 && (number < 11 || number > 15)) continue;
        if (field.wire_type != 2) return fail();
        std::expected<void, DecodeError> decoded;
        switch (number) {
        case 1: decoded = decode_versions(field.value, settings); break;
        case 11: decoded = decode_status(field.value, settings, now_ms); break;
        case 12: decoded = decode_localisation(field.value, settings); break;
        case 13: decoded = decode_appearance(field.value, settings); break;
        case 14: decoded = decode_folder_list(field.value, settings); break;
        case 15: {
            auto favorites = decode_favorites(field.value);
            if (!favorites) return fail();
            settings.favorites = std::move(favorites->list);
            settings.favorites_flag = favorites->flag;
            settings.show_favorites = favorites->show;
            break;
        }
        }
        if (!decoded) return fail();
    }
    return settings;
}

std::expected<UserSettings, DecodeError> decode(std::string_view base64_text, uint64_t now_ms) {
    const auto bytes = util::base64_decode(base64_text);
    if (!bytes) return fail();
    return decode_wire(*bytes, now_ms);
}

std::optional<std::string> encode_status_patch(const UserSettings& settings, const std::string& status,
                                               const std::optional<CustomStatus>& custom_status, uint64_t now_ms) {
    const auto fields = parse_message(settings.status_raw);
    if (!fields) return std::nullopt;
    Bytes message;
    for (const auto& field : *fields)
        if (field.number != 1 && field.number != 2 && field.number != 4) message.append(field.raw);

    Bytes status_wrapper;
    write_field(1, status, status_wrapper);
    write_field(1, status_wrapper, message);

    if (custom_status && (!custom_status->text.empty() || custom_status->emoji_name)) {
        const auto custom = patch_custom_status(shown_custom_status(*fields, settings.custom_status), *custom_status, now_ms);
        if (!custom) return std::nullopt;
        write_field(2, *custom, message);
    }
    if (message.size() > kMaxStatusBytes) return std::nullopt;
    Bytes patch;
    write_field(11, message, patch);
    return util::base64_encode(patch);
}

}  // namespace discord::settings_proto
