#pragma once
// The image disk cache "img-v2": one file per image URL in a flat directory,
// named after a hash of the URL. Each file holds the image's bytes followed by
// the URL itself, so a file whose name collides with another URL's reads as a
// miss. Trimmed once per start, oldest writes first.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "media/loader.hpp"

namespace kestrava::net_images {

// The cache's folder in the cache directory.
inline constexpr std::string_view kDiskCacheFolder = "img-v2";

inline constexpr uint64_t kDiskTrimAbove = 400ull << 20;
inline constexpr uint64_t kDiskTrimTo = 300ull << 20;
inline constexpr uint64_t kDiskWriteLimit = 32ull << 20;

// 16 hex digits of FNV-1a 64 over the key, then 4 of its length mod 65,536.
std::string cache_file_name(std::string_view key);

// The key's file in `dir`; none for keys never cached (attachments and
// external media).
std::optional<std::filesystem::path> cache_file_path(const std::filesystem::path& dir, std::string_view key);

// The image bytes of the file when it was written for exactly `key` and holds
// at least one byte; none otherwise.
media::SharedBytes read_cache_file(const std::filesystem::path& path, std::string_view key);

// Writes through "<name>.part" and a rename; errors are ignored.
void write_cache_file(const std::filesystem::path& path, std::string_view key, std::string_view bytes);

// Deletes entries oldest first from above 400 MiB down to 300 MiB.
void trim_disk_cache(const std::filesystem::path& dir);

// Body of the "kestrava-cache-prune" thread: removes the older "img-v1"
// directory (never following links), then trims "img-v2".
void prune_disk_cache(const std::filesystem::path& current, const std::optional<std::filesystem::path>& old);

// Empties "img-v2" of `cache_dir` after the last stored login went: every
// entry is removed as a file (a link itself, never its target); folders and
// failures stay, nothing is reported.
void clear_disk_cache(const std::optional<std::filesystem::path>& cache_dir);

}  // namespace kestrava::net_images
