// Pictures on screen wait for their decode: a screen of avatars, emoji and an
// attachment or two is decoded on two threads before it can be shown.
// Budget: decoding cached PNG, JPEG, GIF and WebP files through the decoding
// loader (queue, decode, straight to premultiplied alpha, the decoded cache)
// costs at most 1.2 times calling the image libraries directly on the same
// files; both are timed in the same iterations (BM_LoaderAgainstLibraries'
// loader_to_libraries at most 1.2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>

#include "media/fast_images.hpp"
#include "media/image_disk_cache.hpp"
#include "media/registry.hpp"
#include "media/tests/image_fixtures.hpp"
#include <unistd.h>

namespace {

namespace fx = media_fixtures;
namespace ni = kestrava::net_images;
using kestrava::media::SharedBytes;

constexpr uint32_t kSide = 384;

// A photo-like picture: gradients with noise, partly transparent.
std::vector<uint8_t> photo() {
    auto rgba = fx::pattern(kSide, kSide);
    std::mt19937 noise(7);
    for (size_t i = 0; i < rgba.size(); ++i)
        if (i % 4 != 3) rgba[i] = static_cast<uint8_t>(std::clamp<int>(rgba[i] + int(noise() % 24) - 12, 0, 255));
    return rgba;
}

struct Files {
    std::vector<std::pair<std::string, SharedBytes>> cached;  // (URL, bytes read back from the disk cache)
};

// The four files written to and read back from a disk cache directory.
const Files& files() {
    static const Files made = [] {
        const auto rgba = photo();
        auto opaque = rgba;
        for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
        const std::pair<std::string, std::string> encoded[] = {
            {"https://cdn.example/attachments/1/a.png", fx::png(kSide, kSide, rgba)},
            {"https://cdn.example/attachments/1/b.jpg", fx::jpeg(kSide, kSide, opaque)},
            {"https://cdn.example/emojis/c.gif", fx::gif(kSide, kSide, 1)},
            {"https://cdn.example/stickers/d.webp", fx::webp(kSide, kSide, rgba)},
        };
        const auto dir = std::filesystem::temp_directory_path() / ("kestrava-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Files out;
        for (const auto& [url, bytes] : encoded) {
            const auto path = dir / ni::cache_file_name(url);
            ni::write_cache_file(path, url, bytes);
            auto read = ni::read_cache_file(path, url);
            if (!read) throw std::runtime_error("disk cache read failed");
            out.cached.emplace_back(url, std::move(read));
        }
        std::filesystem::remove_all(dir);
        return out;
    }();
    return made;
}

// ---- the libraries called directly, to straight RGBA.
size_t png_direct(std::string_view bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> out(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
    return out.size();
}

size_t jpeg_direct(std::string_view bytes) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    std::vector<uint8_t> out(size_t{info.output_width} * info.output_height * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.data() + size_t{info.output_scanline} * info.output_width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out.size();
}

size_t gif_direct(std::string_view bytes) {
    struct Source {
        std::string_view bytes;
        size_t at = 0;
    } source{bytes};
    auto read = [](GifFileType* gif, GifByteType* into, int wanted) {
        auto* s = static_cast<Source*>(gif->UserData);
        const size_t n = std::min<size_t>(size_t(wanted), s->bytes.size() - s->at);
        std::copy_n(s->bytes.data() + s->at, n, into);
        s->at += n;
        return int(n);
    };
    int code = 0;
    GifFileType* gif = DGifOpen(&source, read, &code);
    DGifSlurp(gif);
    const SavedImage& first = gif->SavedImages[0];
    const ColorMapObject* map = first.ImageDesc.ColorMap ? first.ImageDesc.ColorMap : gif->SColorMap;
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, 0, &control);
    std::vector<uint8_t> out(size_t(gif->SWidth) * size_t(gif->SHeight) * 4, 0);
    for (size_t i = 0; i < size_t(first.ImageDesc.Width) * size_t(first.ImageDesc.Height); ++i) {
        const int index = first.RasterBits[i];
        if (index == control.TransparentColor) continue;
        const GifColorType& c = map->Colors[index];
        out[i * 4] = c.Red, out[i * 4 + 1] = c.Green, out[i * 4 + 2] = c.Blue, out[i * 4 + 3] = 255;
    }
    DGifCloseFile(gif, nullptr);
    return out.size();
}

size_t webp_direct(std::string_view bytes) {
    int width = 0, height = 0;
    uint8_t* out = WebPDecodeRGBA(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &width, &height);
    WebPFree(out);
    return size_t(width) * size_t(height) * 4;
}

size_t libraries_direct() {
    const auto& cached = files().cached;
    return png_direct(cached[0].second.view()) + jpeg_direct(cached[1].second.view()) +
           gif_direct(cached[2].second.view()) + webp_direct(cached[3].second.view());
}

// ---- the decoding loader: request, queued job, decode, answer, forget.
class CachedBytes final : public kestrava::media::BytesLoader {
public:
    std::string_view id() const override { return "cached"; }
    kestrava::media::BytesPoll load(kestrava::media::Registry&, std::string_view uri) override {
        for (const auto& [url, bytes] : files().cached)
            if (url == uri) return kestrava::media::BytesReady{bytes, std::nullopt};
        return kestrava::media::NotSupported{};
    }
    void forget(std::string_view) override {}
    void forget_all() override {}
    std::size_t byte_size() const override { return 0; }
};

struct Loader {
    Loader() {
        registry.add(std::make_shared<CachedBytes>());
        registry.add(std::static_pointer_cast<kestrava::media::ImageLoader>(fast));
    }
    size_t decode_all() {
        size_t total = 0;
        for (const auto& [url, bytes] : files().cached) registry.load_image(url);
        while (queue->size() > 0) ni::decode_job(*queue->pop(), *cache, config);
        for (const auto& [url, bytes] : files().cached) {
            auto answer = registry.load_image(url);
            if (!std::holds_alternative<kestrava::media::SharedImage>(answer)) throw std::runtime_error("not decoded");
            total += std::get<kestrava::media::SharedImage>(answer)->rgba.size();
            fast->forget(url);
        }
        return total;
    }

    ni::DecodeConfig config;
    std::shared_ptr<ni::DecodedCache> cache = std::make_shared<ni::DecodedCache>(kestrava::media::steady_clock());
    std::shared_ptr<ni::DecodeQueue> queue = std::make_shared<ni::DecodeQueue>();
    std::shared_ptr<ni::FastImages> fast = std::make_shared<ni::FastImages>(cache, queue);
    kestrava::media::Registry registry;
};

template <typename Work>
double seconds_of(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(work());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void BM_LoaderAgainstLibraries(benchmark::State& state) {
    Loader loader;
    files();
    std::vector<double> ratios, ours, direct;
    for (auto _ : state) {
        const double library = seconds_of(libraries_direct);
        const double through_loader = seconds_of([&] { return loader.decode_all(); });
        direct.push_back(library);
        ours.push_back(through_loader);
        ratios.push_back(through_loader / library);
    }
    state.counters["libraries_ms"] = median(direct) * 1000;
    state.counters["loader_ms"] = median(ours) * 1000;
    state.counters["loader_to_libraries"] = median(ratios);
    state.SetLabel("4 files of " + std::to_string(kSide) + "x" + std::to_string(kSide) +
                   " (PNG, JPEG, GIF, WebP); budget: loader_to_libraries <= 1.2");
}
BENCHMARK(BM_LoaderAgainstLibraries)->Unit(benchmark::kMillisecond)->Iterations(41);

}  // namespace
