#pragma once
// What the Stickers and Soundboard pages share: the slot line above the
// list and the rows of what the next boost levels add.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <span>
#include <string_view>

#include <imgui/imgui.h>

#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

// A file read for an upload: its name, bytes and media type.
struct UploadFile {
    std::string name;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::string media_type;
    std::string preview_key;  // "bytes://ss-sticker-{n}"
};

inline constexpr std::size_t kUploadFileLimit = 524'288;

// What a file's first bytes say it is.
struct SniffedType {
    std::string_view media_type;  // "audio/mpeg", "image/png" …
    std::string_view extension;   // "mp3", "png" …
};
using Sniffer = std::optional<SniffedType> (*)(std::span<const std::uint8_t> bytes);

// A chosen file of at most kUploadFileLimit bytes whose content `sniff`
// recognises, named by its path ("upload.{ext}" without a name); else the
// translated refusal (too big, unreadable, or `type_error` for other content).
std::expected<UploadFile, std::string> read_upload_file(const std::filesystem::path& path, Sniffer sniff,
                                                        std::string_view type_error);

// The bytes of a chosen file of at most `limit` bytes; else the translated
// refusal ("That file is too big …" before anything is read, or "Couldn't read the file: …").
// The name a chosen file suggests: its stem trimmed, at most `most` characters; empty under 2.
std::string name_from_file(std::string_view file_name, std::size_t most);
// Fills a name left blank with a non-empty proposal; a name the user typed stays.
void propose_name(std::string& name, std::string proposed);
std::expected<std::shared_ptr<std::vector<std::uint8_t>>, std::string> read_upload_bytes(const std::filesystem::path& path,
                                                                                         std::size_t limit);

// "Are you sure you want to delete {name}? This can't be undone." with a
// danger "Delete": true when confirmed, false when closed, none while open.
std::optional<bool> delete_expression_dialog(const PageView& view, std::string_view title, const std::string& name);

// "Free Slots" (level 0) or "Level {n}" at the left, "{free} of {slots} slots
// available" at the right; free is 0 once the count reaches the slots.
void slots_header(const PageView& view, int level, std::size_t count, std::uint32_t slots);

// A listed expression's delete button (`id` names it among the rows), a circle of radius 12 around `centre`
// with the ✕ glyph, shown while its row or the button is hovered (red under the
// pointer, "Delete" as hover text); a spinner in its place while `busy`. True when clicked.
bool expression_delete_button(const PageView& view, std::string_view id, ImVec2 centre, bool row_hovered, bool busy);

struct LevelPerk {
    int boosts, level, more;
};
// One row per perk above the current level: the level, its boosts, and the
// translated `slot_text` ("+{more} … ({total} total)") with total = slots_of(level).
void locked_levels(const PageView& view, int level, std::span<const LevelPerk> perks, std::string_view slot_text,
                 const std::function<std::uint32_t(int)>& slots_of);

}  // namespace kestrava::server_settings
