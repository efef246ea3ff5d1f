#pragma once
// Video downloads with the program's HTTP client on a runtime of the calling
// thread: the inline player's fallback, written into "video-tmp" in the data
// directory as it arrives (at most 1 GiB), and the quest player's, in memory.

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestrava::video_player {

inline constexpr std::uint64_t kMaxDownloadBytes = 1ull << 30;

// "<16 hex digits>.<ext>": the address's extension (before "?" or "#"),
// lower-cased, when it is a video container's, else "mp4".
std::string temp_file_name(std::string_view url, std::uint64_t random);

// Downloads `url` into `target` (created or truncated); nothing, or the error
// text: the HTTP client's, "HTTP status N", the system's, "stopped" once
// `stop` is set, or "the video is too big to download" past 1 GiB (the chunk
// that crosses it is not written).
std::optional<std::string> download(const std::string& url, const std::filesystem::path& target,
                                    const std::atomic<bool>& stop, std::uint64_t max_bytes = kMaxDownloadBytes);

// The quest player's download: the whole body in memory (at most `max_bytes`),
// or the error text as download() gives it.
inline constexpr std::uint64_t kMaxQuestVideoBytes = 512ull << 20;
std::expected<std::string, std::string> fetch(const std::string& url, std::uint64_t max_bytes = kMaxQuestVideoBytes);

}  // namespace kestrava::video_player
