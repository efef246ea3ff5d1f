#pragma once
// Cached channel messages: accounts/<id>/msgs-v2/<channel id> in the cache
// directory, "KVS1" followed by a JSON array of messages in the model's cache
// form (Message::serialize_json), newest first.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "discord/model/message.hpp"

namespace kestrava::cache {

inline constexpr size_t kMaxCachedMessages = 1000;
// Kept whatever their day; older ones only from the current local day.
inline constexpr size_t kAlwaysKeptMessages = 50;
inline constexpr size_t kMaxChannelFiles = 200;

// Copies of the messages to save, newest first: never pending or failed ones,
// the newest 50, then only those whose id is not below `cutoff_id` (the start
// of the local day), at most 1000.
std::vector<discord::model::Message> select_messages(std::span<const discord::model::Message> oldest_first,
                                                     uint64_t cutoff_id);

// Selects on the calling thread and, when there is anything to save, writes on
// a "kestrava-cache" thread; a thread that cannot start loses the save.
void spawn_save(uint64_t account_id, uint64_t channel_id, std::span<const discord::model::Message> oldest_first,
                uint64_t cutoff_id);
// Writes the channel's file, then prunes the directory.
void save_messages(uint64_t account_id, uint64_t channel_id, std::vector<discord::model::Message> selected);
// Deletes all but the 200 most recently modified entries.
void prune_dir(const std::filesystem::path& dir);
// The channel's cached messages, oldest first; none when absent, damaged or empty.
std::optional<std::vector<discord::model::Message>> load_messages(uint64_t account_id, uint64_t channel_id);

}  // namespace kestrava::cache
