/*
 * Turns a translated sentence with placeholders into a wrapped paragraph in which some pieces can
 * be clicked. linked_sentence splits and colours the pieces and notes which section each link
 * became; layout_paragraph lays them out in that order. sentence_link then finds a link's section
 * among the glyphs and makes its areas clickable, so section numbers must stay the same from the
 * first step to the last.
 */
#include "server_settings/tag_links.hpp"

#include <algorithm>
#include <string>

#include <imgui/imgui_internal.h>

#include "i18n/i18n.hpp"
#include "i18n/sentence_pieces.hpp"
#include "ui/colors.hpp"
#include "ui/response.hpp"

namespace kestrava::server_settings {

LinkedSentence linked_sentence(std::string_view key, std::span<const std::pair<std::string_view, std::string_view>> links,
                               ui::Color32 plain, ui::Color32 link) {
    using Link = std::pair<std::string_view, std::string_view>;
    LinkedSentence out;
    // Indexed like links; an entry stays empty when the translation lacks its placeholder.
    out.link_sections.assign(links.size(), std::nullopt);
    std::vector<bool> linked;
    for (auto& slot : i18n::sentence_slots(i18n::tr_runtime(key))) {
        const auto named = std::ranges::find(links, std::string_view(slot.text), &Link::first);
        const bool is_link = slot.placeholder && named != links.end();
        // For "Read {a} or {b}" with links a and b the texts are "Read ", a's label, " or " and
        // b's label, so the entries are 1 and 3. A translation may swap them.
        if (is_link) out.link_sections[static_cast<std::size_t>(named - links.begin())] = static_cast<std::uint32_t>(out.texts.size());
        // A placeholder without a link is shown in its braces again.
        out.texts.push_back(is_link            ? std::string(i18n::tr_runtime(named->second))
                            : slot.placeholder ? "{" + slot.text + "}"
                                               : std::move(slot.text));
        linked.push_back(is_link);
    }
    // One section per text at the same index, which the numbers in link_sections count on.
    for (std::size_t i = 0; i < out.texts.size(); ++i) out.sections.push_back({out.texts[i], linked[i] ? link : plain});
    return out;
}

ui::GalleyPtr layout_paragraph(std::span<const TextSection> sections, const ui::FontId& font, float line_height,
                               float wrap_width) {
    ui::LayoutJob job;
    job.wrap.max_width = wrap_width;
    for (const TextSection& section : sections) {
        auto format = ondrel::text::text_layout_types::TextFormat::simple(font, section.colour);
        format.line_height = line_height;
        // The order of the appends gives the glyphs the section_index that section_rects looks
        // for.
        job.append(section.text, 0.0f, format);
    }
    return ui::layout_job(std::move(job));
}

std::vector<ImVec4> section_rects(const ui::Galley& paragraph, std::uint32_t section, ImVec2 origin) {
    std::vector<ImVec4> rects;
    // A link wrapped over two rows gives two rectangles, each from its first to its last glyph in
    // that row; rows without it give none.
    for (const auto& row : paragraph.rows) {
        float left = 0, right = 0;
        bool found = false;
        for (const auto& glyph : row.glyphs) {
            if (glyph.section_index != section) continue;
            if (!found) left = glyph.pos.x;
            right = glyph.max_x();
            found = true;
        }
        if (found) rects.push_back({origin.x + left, origin.y + row.rect.min.y, origin.x + right, origin.y + row.rect.max.y});
    }
    return rects;
}

bool link_areas(std::span<const ImVec4> rects, std::string_view id, ui::Color32 colour) {
    bool hovered = false, clicked = false;
    const ImGuiID base = ImGui::GetID(std::string(id).c_str());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const ImVec4& r = rects[i];
        // The rectangle's index is hashed into the ID, so the parts of a wrapped link stay
        // separate areas.
        const ui::Response area = ui::interact({r.x, r.y}, {r.z, r.w}, ImHashData(&i, sizeof i, base), ui::Sense::click_and_focus);
        ui::pointing_hand_on_hover(area);
        hovered |= area.hovered;
        clicked |= area.clicked;
    }
    // Comes after the loop because hovering one part underlines them all.
    if (hovered)
        for (const ImVec4& r : rects)
            ImGui::GetWindowDrawList()->AddLine({r.x, r.w - 1.5f}, {r.z, r.w - 1.5f}, ui::imgui(colour), 1);
    return clicked;
}

bool sentence_link(const ui::Galley& paragraph, std::optional<std::uint32_t> section, ImVec2 origin, std::string_view id,
                   ui::Color32 colour) {
    // Without a section nothing is laid out or drawn, and the answer is false.
    return section && link_areas(section_rects(paragraph, *section, origin), id, colour);
}

}  // namespace kestrava::server_settings
