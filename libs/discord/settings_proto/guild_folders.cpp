#include "discord/settings_proto/guild_folders.hpp"

#include <algorithm>

#include "util/base64.hpp"

namespace discord::settings_proto {
namespace {

constexpr uint64_t kFolderListField = 14;

void write_guild_ids(const std::vector<uint64_t>& guild_ids, Bytes& out) {
    Bytes packed;
    for (const auto id : guild_ids) write_fixed64(id, packed);
    write_field(1, packed, out);
}

Bytes uint_wrapper(uint64_t value) {
    Bytes wrapper{0x08};
    write_varint(value, wrapper);
    return wrapper;
}

bool holds_guild(const FolderEntry& entry, uint64_t guild_id) {
    return std::ranges::find(entry.folder.guild_ids, guild_id) != entry.folder.guild_ids.end();
}

auto find_folder(std::vector<FolderEntry>& entries, uint64_t folder_id) {
    return std::ranges::find_if(entries, [&](const FolderEntry& e) { return e.folder.id == folder_id; });
}

auto find_guild(std::vector<FolderEntry>& entries, uint64_t guild_id) {
    return std::ranges::find_if(entries, [&](const FolderEntry& e) { return holds_guild(e, guild_id); });
}

// Gives an entry a new guild list, rebuilding its bytes.
bool set_guild_ids(FolderEntry& entry, std::vector<uint64_t> guild_ids) {
    auto raw = reencode_guild_ids(entry.raw, guild_ids);
    if (!raw) return false;
    entry.raw = std::move(*raw);
    entry.folder.guild_ids = std::move(guild_ids);
    return true;
}

std::optional<FolderEntries> stored_entries(const RawSettings& settings) {
    const auto* stored = settings.payload(kFolderListField);
    return parse_folder_entries(stored ? BytesView(*stored) : BytesView{});
}

}  // namespace

Bytes encode_folder(const Folder& folder) {
    Bytes message;
    write_guild_ids(folder.guild_ids, message);
    if (folder.id) write_field(2, uint_wrapper(*folder.id), message);
    if (folder.name) {
        Bytes wrapper;
        write_field(1, *folder.name, wrapper);
        write_field(3, wrapper, message);
    }
    if (folder.color) write_field(4, uint_wrapper(*folder.color), message);
    Bytes entry;
    write_field(1, message, entry);
    return entry;
}

std::optional<FolderEntries> parse_folder_entries(BytesView folder_list) {
    const auto fields = parse_message(folder_list);
    if (!fields) return std::nullopt;
    FolderEntries result;
    for (const auto& field : *fields) {
        if (field.number != 1) {
            result.other_fields.append(field.raw);
            continue;
        }
        if (field.wire_type != 2) return std::nullopt;
        auto folder = decode_folder(field.value);
        if (!folder) return std::nullopt;
        result.entries.push_back({std::move(*folder), Bytes(field.raw)});
    }
    return result;
}

MoveResult commit_folders(RawSettings& settings, const FolderEntries& entries) {
    Bytes body;
    for (const auto& entry : entries.entries) body.append(entry.raw);
    body.append(entries.other_fields);
    const auto* stored = settings.payload(kFolderListField);
    if (body == (stored ? BytesView(*stored) : BytesView{})) return MoveResult::nothing_to_do();
    Bytes patch;
    write_field(kFolderListField, body, patch);
    settings.store(kFolderListField, std::move(body));
    return {MoveResult::Kind::patch, util::base64_encode(patch)};
}

std::optional<Bytes> reencode_guild_ids(BytesView raw_entry, const std::vector<uint64_t>& guild_ids) {
    const auto entry = parse_message(raw_entry);
    if (!entry || entry->empty() || entry->front().wire_type != 2) return std::nullopt;
    const auto old_folder = parse_message(entry->front().value);
    if (!old_folder) return std::nullopt;
    Bytes message;
    write_guild_ids(guild_ids, message);
    for (const auto& field : *old_folder)
        if (field.number != 1) message.append(field.raw);
    Bytes rebuilt;
    write_field(1, message, rebuilt);
    return rebuilt;
}

FolderEntry lone_guild_entry(uint64_t guild_id) {
    Folder folder{.id = {}, .guild_ids = {guild_id}, .name = {}, .color = {}};
    Bytes raw{0x0A, 0x0A, 0x0A, 0x08};
    write_fixed64(guild_id, raw);
    return {std::move(folder), std::move(raw)};
}

std::vector<Folder> RawSettings::folders() const {
    Bytes message;
    const auto* stored = payload(kFolderListField);
    write_field(kFolderListField, stored ? BytesView(*stored) : BytesView{}, message);
    auto decoded = decode_wire(message);
    return decoded ? std::move(decoded->folders) : std::vector<Folder>{};
}

MoveResult RawSettings::move_guild(uint64_t guild_id, MoveTarget target, uint64_t target_id) {
    const bool beside_server = target == MoveTarget::BeforeServer || target == MoveTarget::AfterServer;
    if (beside_server && target_id == guild_id) return MoveResult::nothing_to_do();
    auto parsed = stored_entries(*this);
    if (!parsed) return MoveResult::unreadable();
    auto& entries = parsed->entries;

    // Take the guild out of every entry that holds it.
    for (auto it = entries.begin(); it != entries.end();) {
        if (!holds_guild(*it, guild_id)) {
            ++it;
            continue;
        }
        auto ids = it->folder.guild_ids;
        std::erase(ids, guild_id);
        if (ids.empty()) {
            it = entries.erase(it);
            continue;
        }
        if (!set_guild_ids(*it, std::move(ids))) return MoveResult::unreadable();
        ++it;
    }

    switch (target) {
    case MoveTarget::Top: entries.insert(entries.begin(), lone_guild_entry(guild_id)); break;
    case MoveTarget::Bottom: entries.push_back(lone_guild_entry(guild_id)); break;
    case MoveTarget::IntoFolder: {
        const auto folder = find_folder(entries, target_id);
        if (folder == entries.end()) return MoveResult::nothing_to_do();
        auto ids = folder->folder.guild_ids;
        ids.push_back(guild_id);
        if (!set_guild_ids(*folder, std::move(ids))) return MoveResult::unreadable();
        break;
    }
    case MoveTarget::BeforeFolder:
    case MoveTarget::AfterFolder: {
        auto folder = find_folder(entries, target_id);
        if (folder == entries.end()) return MoveResult::nothing_to_do();
        if (target == MoveTarget::AfterFolder) ++folder;
        entries.insert(folder, lone_guild_entry(guild_id));
        break;
    }
    case MoveTarget::BeforeServer:
    case MoveTarget::AfterServer: {
        const bool after = target == MoveTarget::AfterServer;
        auto holder = find_guild(entries, target_id);
        if (holder == entries.end()) {
            entries.insert(entries.begin(), lone_guild_entry(guild_id));
        } else if (holder->folder.id) {
            auto ids = holder->folder.guild_ids;
            auto at = std::ranges::find(ids, target_id);
            if (after) ++at;
            ids.insert(at, guild_id);
            if (!set_guild_ids(*holder, std::move(ids))) return MoveResult::unreadable();
        } else {
            if (after) ++holder;
            entries.insert(holder, lone_guild_entry(guild_id));
        }
        break;
    }
    }
    return commit_folders(*this, *parsed);
}

MoveResult RawSettings::move_folder(uint64_t folder_id, MoveTarget target, uint64_t target_id) {
    auto parsed = stored_entries(*this);
    if (!parsed) return MoveResult::unreadable();
    auto& entries = parsed->entries;
    const auto found = find_folder(entries, folder_id);
    if (found == entries.end()) return MoveResult::nothing_to_do();
    auto moved = std::move(*found);
    entries.erase(found);

    switch (target) {
    case MoveTarget::Top: entries.insert(entries.begin(), std::move(moved)); break;
    case MoveTarget::Bottom: entries.push_back(std::move(moved)); break;
    case MoveTarget::IntoFolder: return MoveResult::nothing_to_do();  // folders do not nest
    case MoveTarget::BeforeFolder:
    case MoveTarget::AfterFolder: {
        auto other = find_folder(entries, target_id);
        if (other == entries.end()) return MoveResult::nothing_to_do();
        if (target == MoveTarget::AfterFolder) ++other;
        entries.insert(other, std::move(moved));
        break;
    }
    case MoveTarget::BeforeServer:
    case MoveTarget::AfterServer: {
        auto holder = find_guild(entries, target_id);
        if (holder == entries.end()) {
            if (holds_guild(moved, target_id)) return MoveResult::nothing_to_do();
            entries.insert(entries.begin(), std::move(moved));
        } else {
            if (target == MoveTarget::AfterServer) ++holder;
            entries.insert(holder, std::move(moved));
        }
        break;
    }
    }
    return commit_folders(*this, *parsed);
}

UserSettings UserSettings::from_folders(std::vector<Folder> folders, std::string status,
                                        std::optional<CustomStatus> custom_status) {
    Bytes body;
    for (const auto& folder : folders) body.append(encode_folder(folder));
    Bytes message;
    write_field(kFolderListField, body, message);
    UserSettings settings;
    if (auto raw = RawSettings::from_wire(message)) settings.raw = std::move(*raw);
    settings.folders = std::move(folders);
    settings.status = std::move(status);
    settings.custom_status = std::move(custom_status);
    return settings;
}

}  // namespace discord::settings_proto
