#include "ui/text.hpp"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/text/fonts.hpp"
#include "text_render/text/packed_quads.hpp"
#include "text_render/text/text_shape.hpp"
#include "ui/context.hpp"
#include "ui/drawn_text.hpp"
#include "ui/texture_batches.hpp"

namespace kestrava::ui {

namespace {

// The families of one font set, asked by name every frame: the named family
// when the set binds it. A font set keeps its families for its whole epoch (a
// new set gets a new epoch).
struct KnownFamilies {
    std::uint64_t epoch = 0;
    std::vector<std::pair<std::string, std::optional<FontFamily>>> answers;
};

const std::optional<FontFamily>& bound_family(std::string_view family) {
    auto& fonts = context().fonts();
    static thread_local KnownFamilies known;
    if (const std::uint64_t epoch = fonts.atlas_epoch(); known.epoch != epoch) known = {epoch, {}};
    for (const auto& [name, bound] : known.answers)
        if (name == family) return bound;
    FontFamily named = FontFamily::name(std::string(family));
    const bool present = fonts.with_lock(
        [&](ondrel::text::fonts::FontsAndCache& f) { return f.fonts.definitions().families.contains(named); });
    return known.answers.emplace_back(family, present ? std::optional(std::move(named)) : std::nullopt).second;
}

}  // namespace

bool has_family(std::string_view family) { return bound_family(family).has_value(); }

FontId family_font(std::string_view family, float size) {
    const auto& bound = bound_family(family);
    return bound ? FontId{size, *bound} : default_font(size);
}

GalleyPtr layout(std::string text, const FontId& font, Color32 color, float wrap_width) {
    return context().fonts().layout(std::move(text), font, color, wrap_width);
}

GalleyPtr layout_job(LayoutJob job) { return context().fonts().layout_job(std::move(job)); }

GalleyPtr layout_spaced(std::string text, const FontId& font, Color32 color, float wrap_width, float line_height) {
    LayoutJob job = LayoutJob::simple(std::move(text), font, color, wrap_width);
    for (auto& section : job.sections) section.format.line_height = line_height;
    return layout_job(std::move(job));
}

GalleyPtr layout_one_row(std::string text, const FontId& font, Color32 color, float max_width) {
    LayoutJob job = LayoutJob::simple(std::move(text), font, color, std::max(max_width, 0.0f));
    job.wrap.max_rows = 1;
    job.wrap.break_anywhere = true;
    job.break_on_newline = false;
    return layout_job(std::move(job));
}

ImVec2 galley_size(const Galley& galley) { return {galley.rect.width(), galley.rect.height()}; }

ImVec2 measure(std::string_view text, const FontId& font) {
    return galley_size(*layout(std::string(text), font, Color32::white()));
}

namespace {

void paint_shape(ImDrawList& list, ImVec2 pos, const GalleyPtr& galley, float opacity, std::optional<Color32> colour) {
    // The whole text: a section of a message's markup may well read as a key.
    check_drawn_text(galley->job->text);
    const ImVec2 clip_min = list.GetClipRectMin(), clip_max = list.GetClipRectMax();
    note_drawn_galley(*galley, pos.x, pos.y, {clip_min.x, clip_min.y, clip_max.x, clip_max.y});
    ondrel::text::TextShape shape;
    shape.pos = {pos.x, pos.y};
    // The caller holds the galley for the call: the shape need not share its ownership.
    shape.galley = std::shared_ptr<const Galley>(std::shared_ptr<void>(), galley.get());
    shape.override_text_color = colour;
    shape.opacity_factor = opacity;
    TextureBatch::Into pass(list, TextureBatch::Pass::text);
    ondrel_gl::imgui_bridge::add_text(list, shape);
}

}  // namespace

void paint_galley(ImDrawList& list, ImVec2 pos, const GalleyPtr& galley, float opacity) {
    paint_shape(list, pos, galley, opacity, std::nullopt);
}

void paint_galley_in(ImDrawList& list, ImVec2 pos, const GalleyPtr& galley, Color32 colour) {
    paint_shape(list, pos, galley, 1.0f, colour);
}

ImVec4 paint_text(ImDrawList& list, ImVec2 pos, Align2 anchor, std::string text, const FontId& font, Color32 color) {
    return paint_galley_at(list, pos, anchor, layout(std::move(text), font, color));
}

ImVec4 paint_galley_at(ImDrawList& list, ImVec2 pos, Align2 anchor, const GalleyPtr& galley) {
    const ImVec2 size = galley_size(*galley);
    const ImVec2 top_left{pos.x - size.x * 0.5f * anchor.x, pos.y - size.y * 0.5f * anchor.y};
    paint_galley(list, top_left, galley);
    return {top_left.x, top_left.y, top_left.x + size.x, top_left.y + size.y};
}

GalleyPtr TextMemo::layout(std::string_view text, const FontId& font, Color32 color, float wrap_width) {
    if (const std::uint64_t epoch = context().fonts().atlas_epoch(); epoch != epoch_) {
        epoch_ = epoch;
        for (auto& galley : galleys_) galley.reset();
    }
    if (const int frame = ImGui::GetFrameCount(); frame != frame_) {
        frame_ = frame;
        next_ = 0;
    }
    if (next_ == keys_.size()) {
        keys_.emplace_back();
        galleys_.emplace_back();
    }
    Key& key = keys_[next_];
    GalleyPtr& galley = galleys_[next_++];
    const bool same =
        galley && key.color == color && key.wrap_width == wrap_width && key.font == font && text_of(key) == text;
    if (!same) {
        galley = ui::layout(std::string(text), font, color, wrap_width);
        // A memo's text is drawn frame after frame: its quads are read from one array.
        ondrel::text::pack_quads(*galley);
        keep_text(key, text);
        key.font = font;
        key.color = color;
        key.wrap_width = wrap_width;
    }
    return galley;
}

void TextMemo::keep_text(Key& key, std::string_view text) {
    if (text_of(key) == text) return;
    text_bytes_ = text_bytes_ - key.text_size + text.size();
    // Replaced texts stay behind until they take as much room as the kept ones.
    if (texts_.size() + text.size() > 2 * text_bytes_ + 256) {
        key.text_size = 0;
        std::string kept;
        kept.reserve(text_bytes_);
        for (Key& other : keys_) {
            const std::string_view own = text_of(other);
            other.text_at = static_cast<std::uint32_t>(kept.size());
            kept.append(own);
        }
        texts_ = std::move(kept);
    }
    key.text_at = static_cast<std::uint32_t>(texts_.size());
    key.text_size = static_cast<std::uint32_t>(text.size());
    texts_.append(text);
}

TextMemo& text_memo(std::string_view name) {
    const Id id = ImGui::GetID(name.data(), name.data() + name.size());
    return context().memory().get_or_insert_with<TextMemo>(id, Memory::Lifetime::persistent, [] { return TextMemo{}; });
}

Response galley_widget(const GalleyPtr& galley, Sense sense) {
    Response response = allocate(galley_size(*galley), sense);
    if (response.visible) paint_galley(*ImGui::GetWindowDrawList(), response.min, galley);
    return response;
}

Response label(std::string text, const FontId& font, Color32 color, Sense sense) {
    return galley_widget(layout(std::move(text), font, color), sense);
}

Response wrapped(std::string text, const FontId& font, Color32 color) {
    return galley_widget(layout(std::move(text), font, color, available_width()));
}

}  // namespace kestrava::ui
