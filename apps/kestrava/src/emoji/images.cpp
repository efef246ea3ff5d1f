/*
 * Works out which image address shows an emoji and, once per frame, turns the texts the painter
 * asked for into textures. In the frame step, texts are taken out of the store's requested set,
 * loaded, and then published as ready, put back while pending, or stamped as failed. The store's
 * mutex guards both ends of that path but not the loads between them. A repaint is requested only
 * when the painter would see something it lacked before.
 */
#include "emoji/images.hpp"

#include <map>
#include <vector>

#include "emoji/emoji_tables.hpp"
#include "emoji/lookups.hpp"
#include "text_render/text/emoji.hpp"
#include "ui/image_url.hpp"
#include "util/utf8.hpp"

namespace kestrava::emoji {
namespace {

constexpr std::uint32_t kCustomEmojiSize = 48;

bool starts_with_emoji(std::string_view text) {
    std::vector<char32_t> points;
    for (std::size_t at = 0; at < text.size();) points.push_back(util::utf8_next(text, at));
    return ondrel::emoji::emoji_len(points, 0).has_value();
}

// Scans the category tables row by row for an exact primary name; source_for gets here only after
// the cheaper shortcode lookup has found nothing.
std::optional<std::string_view> emoji_of_primary_name(std::string_view name) {
    for (const Category& category : CATEGORIES)
        for (const CategoryRow& row : category.rows)
            if (row.name == name) return row.emoji;
    return std::nullopt;
}

using ReadyTextures = decltype(style::EmojiImageStore::ready);

// Something became ready that the painter did not have at the last update.
bool has_news(const ReadyTextures& before, const ReadyTextures& after) {
    if (before.empty()) return !after.empty();
    for (const auto& [text, texture] : after) {
        const auto old = before.find(text);
        if (old == before.end() || !(old->second == texture)) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> source_for(bool is_custom, std::uint64_t custom_id, std::optional<std::string_view> text,
                                      bool animated) {
    // A custom emoji with id 0 falls through to its text.
    if (is_custom && custom_id != 0) return ui::emoji_url(custom_id, animated, kCustomEmojiSize);
    if (!text) return std::nullopt;
    std::string_view t = util::trim_white_space(*text);
    while (t.starts_with(':')) t.remove_prefix(1);
    while (t.ends_with(':')) t.remove_suffix(1);
    // Text made of nothing but colons and white space ends here.
    if (t.empty()) return std::nullopt;
    if (starts_with_emoji(t)) return image_code(t);
    if (const auto emoji = from_shortcode(t)) return image_code(*emoji);
    if (const auto emoji = emoji_of_primary_name(t)) return image_code(*emoji);
    return std::nullopt;
}

void forget_old_failures(FailureTimes& failed, std::chrono::steady_clock::time_point now) {
    std::erase_if(failed, [&](const auto& entry) {
        return entry.second <= now && now - entry.second >= style::kEmojiRetryAfter;
    });
}

void update_images(style::EmojiImageStore& store, const TextureLoad& load, const std::function<void()>& repaint,
                   std::chrono::steady_clock::time_point now) {
    decltype(style::EmojiImageStore::requested) wanted;
    {
        std::lock_guard lock(store.mutex);
        // The swap leaves the requested set empty, so texts asked for while the loads run collect
        // for the next call.
        wanted.swap(store.requested);
        if (wanted.empty()) {
            // With nothing asked for, the ready textures are dropped too; the failure stamps stay.
            store.ready.clear();
            return;
        }
    }
    ReadyTextures ready;
    std::vector<std::string> loading, failed;
    for (const std::string& text : wanted) {
        const ui::ImageResult result = load(image_code(text));
        switch (result.state) {
            case ui::ImageState::ready: ready.emplace(text, result.texture); break;
            case ui::ImageState::pending: loading.push_back(text); break;
            case ui::ImageState::failed: failed.push_back(text); break;
        }
    }
    bool news = false;
    {
        std::lock_guard lock(store.mutex);
        forget_old_failures(store.failed, now);
        for (std::string& text : failed) store.failed.insert_or_assign(std::move(text), now);
        // Must come before the move below, which replaces the set it compares against.
        news = has_news(store.ready, ready);
        store.ready = std::move(ready);
        // Pending texts go back in, so the next call polls them again even if the painter does not
        // repeat its request.
        for (std::string& text : loading) store.requested.insert(std::move(text));
    }
    // Called after the lock is released, so the callback may itself take the store's mutex.
    if (news && repaint) repaint();
}

void update_images(const std::function<void()>& repaint) {
    static const TextureLoad installed = [](std::string_view address) { return ui::load_image(address, {0, 0}); };
    update_images(style::emoji_image_store(), installed, repaint, std::chrono::steady_clock::now());
}

}  // namespace kestrava::emoji
