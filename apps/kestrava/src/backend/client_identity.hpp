#pragma once
// What the backend sets up about the client's identity before its first command.

#include <filesystem>
#include <optional>

namespace kestrava::backend {

// The file in the data directory that names the web client's build number.
inline constexpr const char* kClientBuildFile = "client-build.json";

// Stores the REST client's browser user agent in voice::transport::USER_AGENT
// (a value already stored stays), takes the build number of
// "client-build.json" in `data_dir` when the file names a valid one (anything
// else leaves the build number as it was, silently) and logs the identity
// the requests present.
void init_client_identity(const std::optional<std::filesystem::path>& data_dir);

}  // namespace kestrava::backend
