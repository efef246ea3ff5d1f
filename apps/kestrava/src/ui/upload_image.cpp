#include "ui/upload_image.hpp"

#include "i18n/i18n.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string_view>

#include "ui/image_codec.hpp"
#include "util/base64.hpp"
#include "util/utf8.hpp"

namespace kestrava::ui {

namespace {

std::string_view mime_type(const std::vector<std::uint8_t>& b) {
    if (b.size() >= 4 && b[0] == 0x89 && b[1] == 0x50 && b[2] == 0x4E && b[3] == 0x47) return "image/png";
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return "image/jpeg";
    if (b.size() >= 4 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8') return "image/gif";
    return {};
}

// Why a file could not be opened, from the system's error number.
std::string open_failure(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR: return std::string(i18n::tr("it doesn't exist"));
    case EACCES:
    case EPERM: return std::string(i18n::tr("you aren't allowed to read it"));
    default: return std::string(i18n::tr("it couldn't be opened"));
    }
}

std::expected<std::vector<std::uint8_t>, std::string> read_file(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return std::unexpected(std::string(i18n::tr("it is a folder")));
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::unexpected(open_failure(errno));
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::unexpected(std::string(i18n::tr("it couldn't be read to the end")));
    return bytes;
}

UploadImage make(std::string_view mime, std::vector<std::uint8_t> bytes, std::string stem) {
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return {fmt::format("data:{};base64,{}", mime, util::base64_encode(view)), std::move(stem), std::move(bytes)};
}

// Scaled to fit a max_side square, keeping the aspect ratio; never enlarged.
image_codec::RgbaImage fit(image_codec::RgbaImage image, std::uint32_t max_side) {
    if (image.width <= max_side && image.height <= max_side) return image;
    const double f = std::min(static_cast<double>(max_side) / image.width, static_cast<double>(max_side) / image.height);
    const auto side = [&](std::uint32_t v) { return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(v * f))); };
    return image_codec::resize_lanczos3(image, side(image.width), side(image.height));
}

}  // namespace

std::string conversion_error_text(std::string_view error) {
    return i18n::tr_args("Couldn't convert the image: {e}", {{"e", std::string(error)}});
}

std::expected<UploadImage, std::string> load_image_data_url(const std::filesystem::path& path,
                                                           std::uint32_t max_side, std::uint64_t max_bytes) {
    auto bytes = read_file(path);
    if (!bytes) return std::unexpected(i18n::tr_args("Couldn't read the file: {e}", {{"e", bytes.error()}}));
    std::string stem = util::utf8_lossy(path.filename().empty() ? std::string() : path.stem().string(),
                                        util::Utf8Replacement::per_subpart);
    const std::string_view mime = mime_type(*bytes);
    const std::uint64_t kb = max_bytes / 1024;
    if (!mime.empty() && bytes->size() <= max_bytes) return make(mime, std::move(*bytes), std::move(stem));
    if (mime == "image/gif")
        return std::unexpected(i18n::tr_args("Animated GIFs must be under {kb} KB.", {{"kb", std::to_string(kb)}}));

    auto decoded = image_codec::decode(*bytes);
    if (!decoded)
        return std::unexpected(
            i18n::tr_args("That file isn't an image Kestrava can read ({e}).", {{"e", decoded.error()}}));
    const auto image = fit(std::move(*decoded), max_side);
    auto png = image_codec::encode_png(image);
    if (!png) return std::unexpected(conversion_error_text(png.error()));
    if (png->size() <= max_bytes) return make("image/png", std::move(*png), std::move(stem));
    auto jpeg = image_codec::encode_jpeg(image, 75);
    if (!jpeg) return std::unexpected(conversion_error_text(jpeg.error()));
    if (jpeg->size() <= max_bytes) return make("image/jpeg", std::move(*jpeg), std::move(stem));
    return std::unexpected(
        i18n::tr_args("That image is too big (the limit is {kb} KB).", {{"kb", std::to_string(kb)}}));
}

}  // namespace kestrava::ui
