#pragma once
// The window placement (window.json) and the call going on at exit
// (last-call.json, behind the offer to rejoin it).

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestrava {

struct Placement {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool maximized = false;

    // Every field is required.
    static std::expected<Placement, std::string> deserialize(std::string_view text);
    // Appends one line without spaces: x, y, width, height, maximized.
    void serialize_json(std::string& out) const;
    bool operator==(const Placement&) const = default;
};

struct LastCall {
    uint64_t user = 0;
    uint64_t channel = 0;

    // Both fields required, as JSON integers (never strings).
    static std::expected<LastCall, std::string> deserialize(std::string_view text);
    bool operator==(const LastCall&) const = default;
};

namespace window_state {
// window.json in the data directory; none in demo mode, for a test instance
// (KESTRAVA_KEEP_OTHERS) or without a data directory.
std::optional<std::filesystem::path> path(bool demo);
std::optional<Placement> load(const std::optional<std::filesystem::path>& path);
// Through window.json.tmp and a rename; silent.
void save(const std::filesystem::path& path, const Placement& placement);
}  // namespace window_state

namespace last_call {
std::optional<LastCall> load(const std::optional<std::filesystem::path>& data_dir);
// Writes the call (through last-call.json.tmp), or deletes the file for
// none; silent. True when the file now says what was asked (a file already
// gone counts); false without a data directory or when the write failed.
bool save(const std::optional<std::filesystem::path>& data_dir, const std::optional<LastCall>& call);
}  // namespace last_call

}  // namespace kestrava
