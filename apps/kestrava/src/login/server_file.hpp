#pragma once
// The "server" file of the data directory: the address of the server the
// user last signed in to, used at the next start.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestrava::login {

// <data_dir>/server; none without a data directory.
std::optional<std::filesystem::path> server_file_path(const std::optional<std::filesystem::path>& data_dir);

// The trimmed content of the file, or the built-in default; never empty.
std::string saved_server_address(const std::optional<std::filesystem::path>& data_dir);

// Writes the normalised address through a temporary file and a rename;
// failures are logged.
void save_server_address(const std::optional<std::filesystem::path>& data_dir, std::string_view address);

}  // namespace kestrava::login
