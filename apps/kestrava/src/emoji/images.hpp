#pragma once
// Emoji pictures: the image address of a custom or Unicode emoji, and the
// per-frame step that turns the emoji the text painter asked for into textures.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "style/emoji_source.hpp"
#include "ui/image_loader.hpp"

namespace kestrava::emoji {

// The image address of an emoji known as a custom emoji id or as text (an
// emoji, a shortcode or a primary name, colons allowed); none when neither works.
std::optional<std::string> source_for(bool is_custom, std::uint64_t custom_id, std::optional<std::string_view> text,
                                      bool animated);

using FailureTimes = decltype(style::EmojiImageStore::failed);

// Drops failures 120 s old or older; failures stamped in the future stay.
void forget_old_failures(FailureTimes& failed, std::chrono::steady_clock::time_point now);

// Loads one texture by address at its natural size (the toolkit's image loading).
using TextureLoad = std::function<ui::ImageResult(std::string_view address)>;

// The per-frame step, first in every frame: loads the emoji asked for since the
// last frame, keeps those ready, parks failures for 120 s and asks for a repaint
// when something new became ready. The store's lock is not held while loading.
void update_images(style::EmojiImageStore& store, const TextureLoad& load, const std::function<void()>& repaint,
                   std::chrono::steady_clock::time_point now);

// The same over the process-wide store and the installed image loader.
void update_images(const std::function<void()>& repaint);

}  // namespace kestrava::emoji
