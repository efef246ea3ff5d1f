/*
 * Keeps one requested copy or save in a shared slot and turns it into a toast text. `request`
 * fills the slot; `poll` leaves it there while the bytes load, then empties it and gives the job
 * to a detached worker. The worker queues its outcome, which a later `poll` returns. Slot and
 * outcome queue have separate mutexes, so a finishing worker does not wait for a `poll` that is
 * busy asking for bytes.
 */
#include "media/media_copy.hpp"

#include <mutex>

#include <png.h>

#include "i18n/i18n.hpp"
#include "media/animation_keys.hpp"
#include "media/decode.hpp"
#include "media/registry.hpp"
#include "util/file_io.hpp"
#include "util/log.hpp"
#include "util/named_thread.hpp"

namespace kestrava::media_copy {
namespace {

spdlog::logger& log() {
    static const auto logger = util::log::logger("kestrava::media_copy");
    return *logger;
}

struct Pending {
    std::string url;
    bool save = false;
};

// Guards `pending`. `poll` may take `outcomes_mutex` while holding this one, so no code may take
// the two in the opposite order.
std::mutex pending_mutex;
std::optional<Pending> pending;
std::mutex outcomes_mutex;
std::vector<Outcome> outcomes;

void add_outcome(Outcome outcome) {
    std::lock_guard lock(outcomes_mutex);
    outcomes.push_back(std::move(outcome));
}

// Goes by the leading bytes, since the URL's own extension may not match the data. WebP has its
// size field at bytes 4 to 7, hence the second look at byte 8. The length checks come before the
// fixed offsets are read, and unrecognised data, empty data included, counts as png.
std::string_view extension_of(std::string_view b) {
    if (b.starts_with("\xFF\xD8\xFF")) return "jpg";
    if (b.starts_with("GIF87a") || b.starts_with("GIF89a")) return "gif";
    if (b.size() >= 12 && b.starts_with("RIFF") && b.substr(8, 4) == "WEBP") return "webp";
    if (b.size() >= 12 && b[0] == '\0' && b[1] == '\0' && b.substr(4, 8) == "ftypavif") return "avif";
    return "png";
}

std::expected<std::string, std::string> encode_png(const media::RgbaImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = uint32_t(image.size[0]);
    png.height = uint32_t(image.size[1]);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Without a buffer libpng only reports the size needed; the second call writes. The row stride
    // of 0 means tightly packed rows.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr))
        return std::unexpected(std::string(png.message));
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.rgba.data(), 0, nullptr))
        return std::unexpected(std::string(png.message));
    // The second call sets `size` to the bytes really written, so the string is cut to that.
    out.resize(size);
    return out;
}

Outcome copy_failed(std::string_view error) {
    return {i18n::tr_args("Couldn't copy that image: {error}", {{"error", error}}), true};
}

}  // namespace

// For example "a/cat.png?width=64" with GIF bytes gives "cat.gif". A URL ending in a slash gives
// the stem "image", and a last part without a dot is kept whole.
std::string default_file_name(std::string_view url, std::string_view bytes) {
    url = url.substr(0, url.find_first_of("?#"));
    const size_t slash = url.rfind('/');
    std::string_view last = slash == std::string_view::npos ? url : url.substr(slash + 1);
    if (last.empty()) last = "image";
    const std::string_view stem = last.substr(0, last.rfind('.'));
    return std::string(stem) + "." + std::string(extension_of(bytes));
}

void request(std::string_view url, bool save) {
    std::lock_guard lock(pending_mutex);
    pending = Pending{std::string(url.substr(0, url.find('#'))), save};
}

std::optional<Outcome> copy_image(std::string_view bytes, Desktop& desktop) {
    auto decoded = media::decode_still(bytes);
    if (!decoded) return copy_failed(decoded.error());
    auto png = encode_png(*decoded);
    if (!png) return copy_failed(png.error());
    if (auto copied = desktop.copy_png(std::move(*png)); !copied)
        return copy_failed(copied.error());
    return Outcome{std::string(i18n::tr("Image copied.")), false};
}

// A cancelled dialog returns no outcome, so no toast appears; a failed write does return one.
std::optional<Outcome> save_image(std::string_view url, std::string_view bytes, Desktop& desktop) {
    auto path = desktop.choose_save_path(std::string(i18n::tr("Save Image")), default_file_name(url, bytes));
    if (!path) return std::nullopt;
    if (auto written = util::write_file_atomically(*path, bytes); !written)
        return Outcome{i18n::tr_args("Couldn't save that image: {error}", {{"error", written.error().message()}}), true};
    return Outcome{std::string(i18n::tr("Image saved.")), false};
}

std::vector<Outcome> poll(media::Registry& registry, std::shared_ptr<Desktop> desktop,
                          const std::function<void(int)>& repaint_after_ms, std::function<void()> repaint) {
    {
        std::lock_guard lock(pending_mutex);
        if (pending) {
            auto bytes = registry.load_bytes(pending->url);
            if (std::holds_alternative<media::Pending>(bytes)) {
                // The request stays in the slot, so the next frame asks for the same bytes again.
                repaint_after_ms(100);
            } else if (auto* ready = std::get_if<media::BytesReady>(&bytes)) {
                // The slot is emptied before the worker starts, otherwise the next frame would
                // start a second one for the same request.
                auto job = std::move(*pending);
                pending.reset();
                // The detached worker outlives this call, so it owns its job, a copy of the bytes
                // and a share of the desktop.
                auto thread = util::start_named_thread(
                    "kestrava-media-copy", [job = std::move(job), data = std::string(ready->bytes.view()), desktop,
                                            repaint = std::move(repaint)] {
                        auto outcome = job.save ? save_image(job.url, data, *desktop) : copy_image(data, *desktop);
                        if (outcome) add_outcome(std::move(*outcome));
                        repaint();
                    });
                if (thread) thread->detach();
            } else {
                const std::string message = std::holds_alternative<media::LoadError>(bytes)
                                                ? std::get<media::LoadError>(bytes).message
                                                : std::string(media::kNoLoader);
                util::log::debug(log(), "media copy: {}: {}", pending->url.substr(0, pending->url.find_first_of("?#")),
                                 message);
                pending.reset();
                add_outcome({std::string(i18n::tr("Couldn't load that image.")), true});
            }
        }
    }
    // Taken after the block above, so a load failure queued there is returned by this same call.
    std::lock_guard lock(outcomes_mutex);
    return std::exchange(outcomes, {});
}

}  // namespace kestrava::media_copy
