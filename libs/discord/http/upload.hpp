#pragma once
// Streaming a file from disk as a request body, in chunks of at most 256 KiB.

#include <cstdio>
#include <filesystem>
#include <memory>

#include "discord/http/transport.hpp"

namespace discord::http {

inline constexpr size_t kUploadChunkBytes = 262144;
inline constexpr std::chrono::seconds kUploadTimeout{1800};

class upload_body_stream final : public BodyStream {
public:
    explicit upload_body_stream(std::filesystem::path path) : path_(std::move(path)) {}
    ~upload_body_stream() override;

    // Opens the file on the first call; then one read of up to 256 KiB per
    // call, an empty chunk at the end. An open or read failure is given once,
    // after which the stream has ended.
    std::expected<std::string, std::string> next_chunk() override;

private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool finished_ = false;
};

}  // namespace discord::http
