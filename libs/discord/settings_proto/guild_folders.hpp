#pragma once
// Editing the server rail's folder list (field 14 of the user settings)
// without a schema: moves rewrite only field 14 and keep unread bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "discord/settings_proto/raw_settings.hpp"
#include "discord/settings_proto/user_settings.hpp"

namespace discord::settings_proto {

enum class MoveTarget : uint8_t {
    Top = 0,
    Bottom = 1,
    IntoFolder = 2,    // target id: folder id
    BeforeFolder = 3,  // target id: folder id
    AfterFolder = 4,   // target id: folder id
    BeforeServer = 5,  // target id: guild id
    AfterServer = 6,   // target id: guild id
};

struct MoveResult {
    enum class Kind : uint8_t { unreadable, nothing_to_do, patch };
    Kind kind = Kind::nothing_to_do;
    std::string patch;  // settings patch text when kind is patch

    static MoveResult unreadable() { return {Kind::unreadable, {}}; }
    static MoveResult nothing_to_do() { return {Kind::nothing_to_do, {}}; }
};

// A folder of message 14 with the exact bytes of its whole field-1 entry.
struct FolderEntry {
    Folder folder;
    Bytes raw;
};

struct FolderEntries {
    std::vector<FolderEntry> entries;
    Bytes other_fields;  // raw bytes of the fields of message 14 other than 1
};

// One entry of message 14 (a field 1 holding the folder message).
Bytes encode_folder(const Folder& folder);
std::optional<FolderEntries> parse_folder_entries(BytesView folder_list);
// Stores the rebuilt message 14; nothing to do when it equals the stored bytes.
MoveResult commit_folders(RawSettings& settings, const FolderEntries& entries);
std::optional<Bytes> reencode_guild_ids(BytesView raw_entry, const std::vector<uint64_t>& guild_ids);
FolderEntry lone_guild_entry(uint64_t guild_id);

}  // namespace discord::settings_proto
