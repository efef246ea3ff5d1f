/*
 * Sends each request through the loaders of one stage, newest first, until one accepts the URI.
 * Loaders receive the registry itself, so a later stage can ask an earlier one for its input.
 * Upkeep calls instead go to the loaders in the order they were added, and nothing here takes a
 * lock.
 */
#include "media/registry.hpp"

#include <ranges>

namespace kestrava::media {
namespace {

// Pending and failed answers also end the search; only NotSupported passes the URI on. An empty
// list gives NotSupported.
template <typename Poll, typename List, typename Ask>
Poll ask_newest_first(const List& loaders, Ask&& ask) {
    for (const auto& loader : std::views::reverse(loaders)) {
        Poll answer = ask(*loader);
        if (!std::holds_alternative<NotSupported>(answer)) return answer;
    }
    return NotSupported{};
}

template <typename List, typename Each>
void each_loader(const List& loaders, Each&& each) {
    for (const auto& loader : loaders) each(*loader);
}

}  // namespace

Clock steady_clock() {
    return [] { return std::chrono::steady_clock::now(); };
}

long long whole_seconds(Instant earlier, Instant later) {
    // A later time that is not later counts as 0; otherwise fractions are dropped, so 1.9 s gives
    // 1.
    if (later <= earlier) return 0;
    return std::chrono::duration_cast<std::chrono::seconds>(later - earlier).count();
}

bool served_uri(std::string_view uri, std::string_view server_base) {
    if (uri.starts_with("https://")) return true;
    if (!uri.starts_with(server_base)) return false;
    // The prefix must end at a path boundary, or a base ending in port 80 would also admit port
    // 8080 on the same host. The base is therefore expected without a final slash.
    return uri.size() == server_base.size() || uri[server_base.size()] == '/';
}

// The order of these calls is the priority: a loader added later is asked earlier.
void Registry::add(std::shared_ptr<BytesLoader> loader) { bytes_.push_back(std::move(loader)); }
void Registry::add(std::shared_ptr<ImageLoader> loader) { images_.push_back(std::move(loader)); }
void Registry::add(std::shared_ptr<TextureLoader> loader) { textures_.push_back(std::move(loader)); }

BytesPoll Registry::load_bytes(std::string_view uri) {
    return ask_newest_first<BytesPoll>(bytes_, [&](BytesLoader& loader) { return loader.load(*this, uri); });
}

ImagePoll Registry::load_image(std::string_view uri) {
    return ask_newest_first<ImagePoll>(images_, [&](ImageLoader& loader) { return loader.load(*this, uri); });
}

TexturePoll Registry::load_texture(std::string_view uri, const ondrel::image::TextureOptions& options) {
    auto answer = ask_newest_first<TexturePoll>(
        textures_, [&](TextureLoader& loader) { return loader.load(*this, uri, options); });
    // This is the end of the chain, so a URI nobody takes becomes an error the caller can show;
    // the bytes and image stages pass NotSupported back unchanged.
    if (std::holds_alternative<NotSupported>(answer)) return LoadError{std::string(kNoLoader)};
    return answer;
}

// Clears the image stage alone; encoded bytes and textures of the URI stay.
void Registry::forget_image(std::string_view uri) {
    each_loader(images_, [&](Loader& loader) { loader.forget(uri); });
}

void Registry::forget(std::string_view uri) {
    auto each = [&](Loader& loader) { loader.forget(uri); };
    each_loader(bytes_, each);
    each_loader(images_, each);
    each_loader(textures_, each);
}

void Registry::forget_all() {
    auto each = [](Loader& loader) { loader.forget_all(); };
    each_loader(bytes_, each);
    each_loader(images_, each);
    each_loader(textures_, each);
}

void Registry::end_pass() {
    auto each = [](Loader& loader) { loader.end_pass(); };
    each_loader(bytes_, each);
    each_loader(images_, each);
    each_loader(textures_, each);
}

std::size_t Registry::byte_size() const {
    std::size_t total = 0;
    auto each = [&](const Loader& loader) { total += loader.byte_size(); };
    each_loader(bytes_, each);
    each_loader(images_, each);
    each_loader(textures_, each);
    return total;
}

// Sizes are read at the time of the call and listed per stage in the order of adding.
Registry::LoaderSizes Registry::loader_sizes() const {
    const auto sizes = [](const auto& loaders) {
        std::vector<std::pair<std::string, std::size_t>> out;
        for (const auto& loader : loaders) out.emplace_back(std::string(loader->id()), loader->byte_size());
        return out;
    };
    return {sizes(bytes_), sizes(images_), sizes(textures_)};
}

}  // namespace kestrava::media
