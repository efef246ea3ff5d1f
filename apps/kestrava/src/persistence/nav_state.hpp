#pragma once
// Where the user left off: the per-account navigation state (nav.json), the
// expanded guild folders (open-folders.json) and the recently used emoji
// (frequent-emoji.json).

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "discord/model/id.hpp"

namespace kestrava {

struct NavState {
    using Id = discord::model::Id;
    std::optional<Id> guild;    // none: the home view
    std::optional<Id> channel;
    std::vector<std::pair<std::optional<Id>, Id>> last_channel;    // guild (none: home) → channel
    std::vector<Id> collapsed;                                     // collapsed categories
    std::vector<std::pair<std::optional<Id>, float>> channel_scroll;  // guild (none: home) → points

    static std::optional<NavState> load(const std::optional<std::filesystem::path>& path);
    static std::expected<NavState, std::string> deserialize(std::string_view text);
    // One compact line, keys in declaration order, ids as strings.
    std::string serialize() const;
    // Writes through nav.json.tmp and a rename; silent.
    static void save(const std::optional<std::filesystem::path>& path, const NavState& state);

    bool operator==(const NavState&) const = default;
};

namespace open_folders {
std::unordered_set<uint64_t> load(const std::optional<std::filesystem::path>& data_dir);
void save(const std::optional<std::filesystem::path>& data_dir, const std::unordered_set<uint64_t>& expanded);
}  // namespace open_folders

namespace frequent_emoji {
// The eight emoji shown before the user has picked any.
std::vector<std::string> default_list();
// The stored list, or the default list when it is missing, unreadable or empty.
std::vector<std::string> load(const std::optional<std::filesystem::path>& data_dir);
// The list as written by the emoji picker: a compact array, most recent first.
void save(const std::optional<std::filesystem::path>& data_dir, const std::vector<std::string>& recent);
}  // namespace frequent_emoji

}  // namespace kestrava
