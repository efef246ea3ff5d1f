/*
 * Supplies emoji pictures drawn from a font when the image loader has none ready. The wrapped
 * loader is asked first; if its result is not ready, the image address is turned back into the
 * emoji's characters and FontEmoji draws them or returns the texture it kept. Kept textures are
 * ordered by last use, and the frame number tells which of them may be freed.
 */
#include "emoji/font_emoji.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <charconv>

#include "media/net_images.hpp"
#include "text_render/paint/textures.hpp"
#include "text_render/text/color_emoji.hpp"
#include "util/utf8.hpp"

namespace kestrava::emoji {

namespace {

// "1f469-200d-1f467" → the UTF-8 of those code points; none unless every part is hex.
std::optional<std::string> from_hex_list(std::string_view codes) {
    std::string out;
    while (!codes.empty()) {
        const std::size_t dash = codes.find('-');
        const std::string_view part = codes.substr(0, dash);
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value, 16);
        // The end test rejects trailing characters such as the "g" in "1f4g", and an empty part as
        // in "1f469--1f467" also fails. One bad part rejects the whole list, so no partial emoji
        // is drawn.
        if (part.empty() || error != std::errc{} || end != part.data() + part.size() || value > 0x10FFFF) return std::nullopt;
        util::utf8_append(out, static_cast<char32_t>(value));
        codes = dash == std::string_view::npos ? std::string_view{} : codes.substr(dash + 1);
    }
    if (out.empty()) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> sequence_of_image(std::string_view address) {
    if (address.starts_with("emoji:")) return from_hex_list(address.substr(6));
    const std::string& base = net_images::twemoji_base();
    // The slash must follow the base directly; otherwise a folder whose name merely starts the
    // same way would match.
    if (!address.starts_with(base) || address.size() <= base.size() || address[base.size()] != '/') return std::nullopt;
    std::string_view code = address.substr(base.size() + 1);
    if (!code.ends_with(".png")) return std::nullopt;
    code.remove_suffix(4);
    return from_hex_list(code);
}

FontEmoji::FontEmoji(OpenFace open_face, ondrel::textures::TextureManager& textures, std::size_t max_kept)
    : open_face_(std::move(open_face)), textures_manager_(textures), max_kept_(std::max<std::size_t>(max_kept, 1)) {}

// Frees through the manager held by reference, so the manager has to outlive this object.
FontEmoji::~FontEmoji() {
    for (auto& [sequence, entry] : textures_)
        if (entry.texture) textures_manager_.free(*entry.texture);
}

std::optional<ondrel::TextureId> FontEmoji::texture(std::string_view sequence, std::uint64_t pass) {
    // The font is opened at the first request. The exchange empties the opener, so a font that
    // failed to open is not tried again and later calls return none.
    if (open_face_) face_ = std::exchange(open_face_, nullptr)();
    if (!face_) return std::nullopt;
    const std::string key(sequence);
    // Entries without a texture count as found too, so a sequence the font cannot draw is
    // attempted only once while its entry is kept.
    if (auto found = textures_.find(key); found != textures_.end()) {
        found->second.pass = pass;
        // Moves the node to the end without invalidating the iterator stored in the entry, which
        // leaves the least recently used sequence at the front.
        order_.splice(order_.end(), order_, found->second.order);
        return found->second.texture;
    }
    give_back_old(pass);
    Entry entry;
    if (auto image = face_->draw(sequence, kSide))
        entry.texture = textures_manager_.alloc("font emoji " + key, std::move(*image));
    entry.pass = pass;
    entry.order = order_.insert(order_.end(), key);
    return textures_.emplace(key, std::move(entry)).first->second.texture;
}

void FontEmoji::give_back_old(std::uint64_t pass) {
    while (textures_.size() >= max_kept_ && !order_.empty()) {
        const auto oldest = textures_.find(order_.front());
        // A texture used in pass 10 is kept in pass 11 and may go from pass 12 on. The front is
        // the oldest, so when it is too recent the rest are as well, and the cache may then grow
        // beyond max_kept_.
        if (oldest->second.pass + 2 > pass) return;  // still on screen
        if (oldest->second.texture) textures_manager_.free(*oldest->second.texture);
        textures_.erase(oldest);
        order_.pop_front();
    }
}

ui::ImageLoader with_font_emoji(ui::ImageLoader loader, std::shared_ptr<FontEmoji> font_emoji) {
    return [loader = std::move(loader), font_emoji = std::move(font_emoji)](std::string_view uri, ImVec2 size) {
        ui::ImageResult result = loader ? loader(uri, size) : ui::ImageResult{};
        // A loading or failed image also gets the font's drawing, and the loader's picture takes
        // over once it is ready.
        if (result.state == ui::ImageState::ready || !font_emoji) return result;
        const auto sequence = sequence_of_image(uri);
        if (!sequence) return result;
        // Without an ImGui context the pass is 0, and entries used in pass 0 are then not given
        // back because 0 + 2 > 0.
        const auto pass = ImGui::GetCurrentContext() ? static_cast<std::uint64_t>(ImGui::GetFrameCount()) : 0u;
        const auto texture = font_emoji->texture(*sequence, pass);
        if (!texture) return result;
        const auto side = static_cast<float>(FontEmoji::kSide);
        // The size reported is that of the drawn square, not the size asked for.
        return ui::ImageResult{ui::ImageState::ready, *texture, {side, side}};
    };
}

}  // namespace kestrava::emoji
