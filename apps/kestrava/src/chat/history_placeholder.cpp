/*
 * Builds a made-up list of messages from a seed and paints it as grey shapes with a moving
 * highlight. The same seed and sizes give the same list, so it can be built again without a
 * visible change. Building fixes widths, line counts and attachments; painting turns them into
 * positions and must use the same heights as building summed up. The highlight is put on last, by
 * recolouring the vertices just added.
 */
#include "chat/history_placeholder.hpp"

#include <algorithm>
#include <cmath>

namespace kestrava::chat {

namespace {

// The published SplitMix64 generator.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        // The unsigned sums and products are meant to wrap, which C++ defines.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

float message_height(const PlaceholderMessage& message, float scale) {
    const float lines = static_cast<float>(message.line_widths.size());
    float height = 44 * scale + 22 * scale * (lines - 1);
    if (message.has_attachment) height += message.attachment_height + 6 * scale;
    return height;
}

ondrel::Color32 scaled(ondrel::Color32 base, float factor) {
    auto channel = [&](std::uint8_t value) {
        return static_cast<std::uint8_t>(std::clamp(std::round(value * factor), 0.0f, 255.0f));
    };
    return ondrel::Color32{channel(base.r), channel(base.g), channel(base.b), channel(base.a)};
}

}  // namespace

ChatPlaceholder build_placeholder(std::uint64_t seed, float available_height, float text_size, float spacing) {
    const float scale = text_size / 16.0f;
    SplitMix64 random(seed);
    // A height of 1600 at text size 16 gives 1455 / 91, rounded up to 16, then 17 after the 5%
    // extra, and 15 messages after the 0.87. The clamp keeps the count between 9 and 26.
    const double raw = std::ceil(std::ceil(std::max(available_height - 145.0f, 400.0f) / (91.0f * scale)) * 1.05);
    const auto count = static_cast<std::size_t>(std::max(1.0, std::round(std::clamp(raw, 10.0, 30.0) * 0.87)));

    ChatPlaceholder model;
    model.text_size = text_size;
    model.spacing = spacing;
    model.messages.resize(count);
    float height = 0;
    for (auto& message : model.messages) {
        const std::size_t lines = random.next() % 4 + 1;
        message.line_widths.assign(lines, 0.0f);
        height += 44 * scale + 22 * scale * static_cast<float>(lines - 1) + spacing * scale;
    }
    // About 8 attachments for 30 messages: 15 messages get 4.
    const auto k = static_cast<std::size_t>(std::round(static_cast<double>(count) / 30.0 * 8.0));
    const std::size_t attachments = k == 0 ? 1 : std::min(k, count);
    std::vector<std::size_t> unchosen(count);
    for (std::size_t i = 0; i < count; ++i) unchosen[i] = i;
    for (std::size_t n = 0; n < attachments; ++n) {
        // Every attachment uses up four numbers in this fixed order. Adding, dropping or moving a
        // draw changes all that follows for the same seed.
        const std::uint64_t x1 = random.next(), x2 = random.next(), x3 = random.next(), x4 = random.next();
        const std::size_t pick = x3 % unchosen.size();
        PlaceholderMessage& message = model.messages[unchosen[pick]];
        // A chosen message leaves the list, so none gets two attachments; capping the number at
        // `count` keeps the list from running empty before the modulo.
        unchosen.erase(unchosen.begin() + static_cast<std::ptrdiff_t>(pick));
        message.has_attachment = true;
        message.attachment_width = 140.0f + static_cast<float>(x1 % 261);
        message.attachment_height = 100.0f + static_cast<float>(x2 % 221);
        message.attachment_after = x4 % message.line_widths.size();
        height += 6 * scale + message.attachment_height;
    }
    for (auto& message : model.messages) {
        message.name_width = 80.0f + static_cast<float>(random.next() % 41);
        // The shift leaves 24 bits, which a float holds exactly, so the quotient stays below 1 and
        // the shade between 0.1 and 0.2.
        message.name_shade = 0.1f + 0.1f * static_cast<float>(random.next() >> 40) / 16777216.0f;
        for (float& line : message.line_widths) line = 120.0f + static_cast<float>(random.next() % 201);
    }
    model.height = height;
    return model;
}

float shimmer_factor(float x, float left, float width, double time) {
    constexpr double kPeriod = 1.8;
    const double t = std::fmod(time, kPeriod) / kPeriod;
    // The highlight starts 220 points before the left edge and ends 220 past the right one. At
    // that distance it adds only about 0.03, so the jump back to the start hardly shows.
    const double centre = t * (width + 440.0) + (left - 220.0);
    const double d = (x - centre) / 110.0;
    // The factor is 2.6 at the centre, about 1.59 at 110 points from it, and close to 1 far away.
    return static_cast<float>(1.0 + 1.6 * std::exp(-d * d));
}

namespace {

// Brightens the vertices from `first` on by the highlight at their x.
void brighten(ImDrawList& draw, int first, float left, float width, double time) {
    for (int i = first; i < draw.VtxBuffer.Size; ++i) {
        ImDrawVert& vertex = draw.VtxBuffer[i];
        const float factor = shimmer_factor(vertex.pos.x, left, width, time);
        ImU32 out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const float byte = static_cast<float>((vertex.col >> shift) & 0xFF) * factor;
            // Without the cap a byte of 100 at factor 2.6 would become 260 and spill into the next
            // channel.
            out |= static_cast<ImU32>(std::min(255.0f, std::round(byte))) << shift;
        }
        vertex.col = out;
    }
}

}  // namespace

bool paint_placeholder(const ChatPlaceholder& model, ImDrawList& draw, ondrel::Color32 base, float left, float top,
                       float width, float visible_top, float visible_bottom, std::optional<double> time) {
    // Marks where the placeholder's own vertices begin, so that brighten leaves alone what the
    // list already held.
    const int first_vertex = draw.VtxBuffer.Size;
    const float e = model.text_size / 16.0f;
    const float text_x = left + 72 * e;
    // The text starts 72 in and keeps 16 free at the right; the floor of 40 stops a narrow view
    // from giving negative widths.
    const float widest = std::max(width - 88 * e, 40.0f);
    const auto disc = ui::imgui(scaled(base, 0.08f));
    const auto bar = ui::imgui(scaled(base, 0.06f));
    const auto box = ui::imgui(scaled(base, 0.03f));
    bool painted = false;
    float y = top;
    for (const auto& message : model.messages) {
        y += model.spacing * e;
        // Messages run downwards, so all later ones are out of view too. One above the view is
        // skipped instead, but its height still counts.
        if (y > visible_bottom) break;
        const float height = message_height(message, e);
        if (y + height < visible_top) {
            y += height;
            continue;
        }
        const float r = std::min(40 * e, 40.0f) / 2;
        draw.AddCircleFilled({left + 16 * e + r, y + 4 * e + r}, r, disc);
        draw.AddRectFilled({text_x, y + 3 * e}, {text_x + message.name_width * e, y + 19 * e},
                           ui::imgui(scaled(base, message.name_shade)), 8 * e);
        float shift = 0;
        for (std::size_t k = 0; k < message.line_widths.size(); ++k) {
            const float line_top = y + 22 * e * static_cast<float>(k + 1) + shift;
            const float bar_width = std::min(message.line_widths[k] * e, widest);
            draw.AddRectFilled({text_x, line_top + 3 * e}, {text_x + bar_width, line_top + 19 * e}, bar, 8 * e);
            if (message.has_attachment && message.attachment_after == k) {
                const float box_top = line_top + 22 * e + 4 * e;
                draw.AddRectFilled({text_x, box_top},
                                   {text_x + std::min(message.attachment_width, widest), box_top + message.attachment_height},
                                   box, 6);
                // Lines after the attachment move down by just what message_height adds for it. At
                // scale 1, with 200 points of attachment after the first line, the box spans y +
                // 48 to y + 248 and the next line starts at y + 250.
                shift += message.attachment_height + 6 * e;
            }
        }
        painted = true;
        y += height;
    }
    // Without a time the shapes keep their plain colours and stand still.
    if (time) brighten(draw, first_vertex, left, width, *time);
    return painted;
}

}  // namespace kestrava::chat
