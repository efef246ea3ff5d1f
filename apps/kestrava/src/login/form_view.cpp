/*
 * Draws the login form with Dear ImGui from top to bottom and edits the `LoginForm` in place.
 * `form` calls the other functions in screen order and gathers Enter in a field and a click on the
 * button into the one `submit` flag. Text and boxes are painted straight onto the window's draw
 * list, so each piece also submits an item of the same size to move the cursor on. While the form
 * is busy the same layout is drawn, but it takes no input.
 */
#include "login/form_view.hpp"

#include "i18n/i18n.hpp"

#include <cmath>

#include <imgui/imgui.h>

#include "login/draw_text.hpp"
#include "ui/colors.hpp"
#include "ui/flow.hpp"
#include "ui/framed_field.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::login {
namespace {

constexpr const char* kBusyLabel = "Conectando…";

using ui::space;

// A run of text as an item at the cursor.
void text_item(std::string_view text, float size, ImU32 colour, Face face = Face::regular) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 extent = text_size(text, size, face);
    draw_text(*ImGui::GetWindowDrawList(), at, text, size, colour, face);
    // Painting on the draw list doesn't move the cursor; this item reserves the space so that the
    // next one lands below.
    ImGui::Dummy(extent);
}

void spinner(ImDrawList& list, ImVec2 centre, float radius, ImU32 colour) {
    // The angle follows the clock at 6 radians a second, about one turn in 1.05 s. The arc spans
    // 4.5 radians, roughly 258 degrees, and the gap makes the turning visible.
    const float start = static_cast<float>(ImGui::GetTime()) * 6.0f;
    list.PathArcTo(centre, radius, start, start + 4.5f, 24);
    list.PathStroke(colour, 0, 2.0f);
}

}  // namespace

// The values fill `FormTexts` by position, and all six have the same type, so a swapped pair would
// compile and show up only on screen.
FormTexts form_texts(bool register_mode) {
    if (register_mode)
        return {"Criar uma conta", "Sua conta fica no servidor que você escolher.", "E-mail", "Criar conta",
                "Já tem uma conta?", "Entrar"};
    return {"Boas-vindas de volta", "Entre no seu servidor Kestrava.", "E-mail ou usuário", "Entrar",
            "Primeira vez aqui?", "Criar conta"};
}

void form_header(bool register_mode, const Palette& palette) {
    const auto texts = form_texts(register_mode);
    text_item(texts.title, 24, palette.header_primary, Face::display);
    space(6);
    text_item(texts.subtitle, 14, palette.text_muted);
}

void field_label(const Palette& palette, std::string_view text) {
    text_item(text, 12, palette.text_muted, Face::medium);
    space(6);
}

bool text_field(const Palette& palette, std::string& text, const char* name, bool password, bool enabled) {
    ui::TextEditOptions options;
    options.password = password;
    // The server address in the monospace face, the other fields in the proportional one.
    options.font = std::string_view(name) == "server" ? ui::FontId{14.0f, ui::FontFamily::monospace()}
                                                      : ui::default_font(15.0f);
    const auto colour = [&](std::uint32_t packed, float alpha) {
        const auto [r, g, b] = rgb_bytes(packed);
        return ui::dimmed(ondrel::Color32::from_rgb(r, g, b), alpha);
    };
    // A disabled field has its text and hint at 55 per cent; the caret keeps its full colour.
    const float ink = enabled ? 1.0f : 0.55f;
    options.colors.text = colour(palette.text_normal, ink);
    options.colors.hint = colour(palette.text_muted, ink);
    options.colors.caret = colour(palette.header_primary, 1.0f);
    const ui::FieldFrame frame{.width = ImGui::CalcItemWidth(),
                               .padding = {12, 11},
                               .fill = palette.input_bg,
                               .border = {.colour = palette.hairline},
                               .focus = {.colour = palette.accent, .width = 2}};
    // Gives the fields an id scope of their own, so short names like "login" don't clash with
    // other items in the window.
    ImGui::PushID("kestrava_login");
    // While the form is busy its fields show their text and take none.
    std::string held = enabled ? std::string() : text;
    ImGui::BeginDisabled(!enabled);
    // A disabled field works on `held`, a copy that is thrown away on return, so `text` can't
    // change while the form is busy.
    const auto out = ui::framed_field(name, enabled ? text : held, options, frame);
    ImGui::EndDisabled();
    ImGui::PopID();
    return out.edit.submitted && enabled;
}

void error_box(const Palette& palette, std::string_view message) {
    const ImVec2 margin{12, 10};
    auto& list = *ImGui::GetWindowDrawList();
    const float width = ImGui::CalcItemWidth();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float mark = text_size("!", 13, Face::medium).x;
    // The wrap width is what remains beside the margins, the mark and an 8 px gap: 300 wide with a
    // 4 px mark leaves 264. The floor of 20 keeps it positive in a very narrow form.
    const float wrap = std::max(width - 2 * margin.x - mark - 8, 20.0f);
    const ImVec2 extent = text_size(message, 13, Face::regular, wrap);
    // The height comes from the wrapped text, so the box grows with the message: 32 px of text
    // makes a box of 52.
    const ImVec2 bottom{top.x + width, top.y + extent.y + 2 * margin.y};
    list.AddRectFilled(top, bottom, premultiplied(28, 9, 9, 31), 8);
    list.AddRect(top, bottom, premultiplied(76, 24, 26, 85), 8, 0, 1);
    draw_text(list, {top.x + margin.x, top.y + margin.y}, "!", 13, palette.danger, Face::medium);
    draw_text(list, {top.x + margin.x + mark + 8, top.y + margin.y}, message, 13, IM_COL32(255, 180, 180, 255),
              Face::regular, wrap);
    ImGui::Dummy({width, bottom.y - top.y});
}

bool primary_button(std::string_view label, bool busy) {
    const float width = ImGui::CalcItemWidth();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImGui::PushID("kestrava_login_button");
    // The button is submitted before `busy` is tested, so it keeps its place in the layout and its
    // hover state while busy; only the click is discarded.
    const bool clicked = ImGui::InvisibleButton("##primary", {width, 44}) && !busy;
    ImGui::PopID();
    // Both calls refer to the last submitted item, so no other item may come between the button
    // and this line.
    const bool hovered = ImGui::IsItemHovered(), held = ImGui::IsItemActive();
    if (hovered && !busy) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    const ImU32 fill = held && !busy ? rgb(0xA9, 0x45, 0x19) : (hovered || busy) ? rgb(0xD4, 0x5E, 0x28) : rgb(0xC4, 0x51, 0x1F);
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 bottom{top.x + width, top.y + 44};
    list.AddRectFilled(top, bottom, fill, 8);
    const ImU32 ink = rgb(0xFF, 0xF6, 0xEF);
    const ImVec2 centre{(top.x + bottom.x) / 2, (top.y + bottom.y) / 2};
    const float text_width = text_size(label, 15, Face::medium).x;
    if (busy) {
        // The spinner's 18 px, the gap of 8 and the label are centred as one group: with a 100 px
        // label the group is 126 wide and starts 63 left of the centre. The label then begins at
        // `left + 26`.
        const float left = centre.x - (18 + 8 + text_width) / 2;
        spinner(list, {left + 9, centre.y}, 8, ink);
        draw_text_centred(list, {left + 26 + text_width / 2, centre.y}, label, 15, ink, Face::medium);
    } else {
        draw_text_centred(list, centre, label, 15, ink, Face::medium);
    }
    return clicked;
}

void form(LoginForm& state, const Palette& palette, bool& submit) {
    // Read once, so that all fields and the button agree within a pass.
    const bool busy = state.busy();
    const auto texts = form_texts(state.register_mode);
    form_header(state.register_mode, palette);
    space(8);
    struct Field {
        const char* label;
        std::string* text;
        const char* name;
        bool password;
    };
    // The entries point into `state`, so typing changes the form directly. The user name is
    // skipped when signing in, but its text stays in `state`.
    Field fields[] = {{"Servidor", &state.server, "server", false},
                      {texts.login_label, &state.login, "login", false},
                      {"Nome de usuário", &state.username, "username", false},
                      {"Senha", &state.password, "password", true}};
    for (const auto& field : fields) {
        if (field.text == &state.username && !state.register_mode) continue;
        space(16);
        field_label(palette, field.label);
        // The loop goes on after Enter, since the remaining fields must still be drawn in this
        // pass.
        if (text_field(palette, *field.text, field.name, field.password, !busy)) submit = true;
    }
    if (state.error) {
        space(12);
        // A kept interface text (the connection failing) reads in the interface's language.
        error_box(palette, i18n::tr_runtime(*state.error));
    }
    space(24);
    if (primary_button(busy ? kBusyLabel : texts.button, busy)) submit = true;
    space(16);

    // The mode line: question and link centred together.
    const float width = ImGui::CalcItemWidth();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float question = text_size(texts.question, 13).x, link = text_size(texts.link, 13, Face::medium).x;
    // With a width of 300, a question of 100 and a link of 40, the line starts (300 - 100 - 6 -
    // 40) / 2 = 77 px in.
    const float left = top.x + (width - question - 6 - link) / 2;
    auto& list = *ImGui::GetWindowDrawList();
    const float line = text_size(texts.question, 13).y;
    draw_text(list, {left, top.y + (18 - line) / 2}, texts.question, 13, palette.text_muted);
    const ImVec2 link_at{left + question + 6, top.y};
    ImGui::SetCursorScreenPos(link_at);
    const bool clicked = ImGui::InvisibleButton("##kestrava_login_mode", {link, 18});
    const bool hovered = ImGui::IsItemHovered();
    draw_text(list, {link_at.x, top.y + (18 - line) / 2}, texts.link, 13, palette.text_link, Face::medium);
    if (hovered) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        const float under = top.y + (18 + line) / 2;
        list.AddLine({link_at.x, under}, {link_at.x + link, under}, palette.text_link, 1);
    }
    // The switch comes after the drawing, so the new mode's texts appear on the next pass. What
    // was typed is kept, while an error from the old mode is cleared.
    if (clicked && !busy) {
        state.register_mode = !state.register_mode;
        state.error.reset();
    }
    // The link's button left the cursor elsewhere, so it goes back to the left edge below the 18
    // px line. The empty item makes ImGui count that position in the content size.
    ImGui::SetCursorScreenPos({top.x, top.y + 18});
    ImGui::Dummy({width, 0});
}

}  // namespace kestrava::login
