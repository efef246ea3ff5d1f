#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace util {

// The whole content of a file, or the operating system's error.
std::expected<std::string, std::error_code> read_file(const std::filesystem::path& path);

// Writes `content` to a sibling temporary file ("<name>.tmp"), flushes it to
// disk and moves it over `path`, so readers and crashes never see a torn file.
// On failure the target is untouched and the temporary file is removed.
std::expected<void, std::error_code> write_file_atomically(const std::filesystem::path& path,
                                                           std::string_view content);

// The same through a temporary file of the caller's choice, for file formats
// that fix its name; it must lie in the same directory as `path`.
std::expected<void, std::error_code> write_file_atomically(const std::filesystem::path& path,
                                                           std::string_view content,
                                                           const std::filesystem::path& temporary);

}  // namespace util
