#pragma once
// An image file chosen by the user as a "data:" URL within the service's
// upload limits: small enough files go as they are, larger PNG and JPEG files
// are shrunk and re-encoded (WebP and other formats always are), animated GIFs
// are refused.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kestrava::ui {

struct UploadImage {
    std::string data_url;
    std::string stem;  // the file name without its last extension
    std::vector<std::uint8_t> bytes;  // what the URL encodes
};

// Errors come in the interface's language, ready to show.
std::expected<UploadImage, std::string> load_image_data_url(const std::filesystem::path& path,
                                                           std::uint32_t max_side, std::uint64_t max_bytes);

// "Couldn't convert the image: {e}" in the interface's language.
std::string conversion_error_text(std::string_view error);

}  // namespace kestrava::ui
