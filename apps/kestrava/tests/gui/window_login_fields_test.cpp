// The signed-out window's sign-in fields take typed text of any script and
// draw it with the program's own text stack, as they draw every other text.
// The picture lands in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "login/login_state.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "ui/context.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;

// The fields' boxes down a line near their right end, clear of their texts:
// runs of one colour 30 to 50 pixels long between two lines of their
// outline, lighter than the card outside them (the gaps are darker).
std::vector<std::pair<int, int>> field_boxes(const ondrel::image::ColorImage& image) {
    const auto x = image.width() / 2 + 150;
    const auto at = [&](int y) { return image.pixel(x, static_cast<std::size_t>(y)); };
    const auto same = [](const auto& a, const auto& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; };
    const auto light = [](const auto& p) { return p[0] + p[1] + p[2]; };
    std::vector<std::pair<int, int>> out;
    for (int y = 2, start = 2; y + 2 < static_cast<int>(image.height()); ++y) {
        if (same(at(y), at(start))) continue;
        const int length = y - start;
        if (length >= 30 && length <= 50 && same(at(start - 1), at(y)) && light(at(start)) > light(at(start - 2)))
            out.emplace_back(start, y);
        start = y;
    }
    return out;
}

// Vertices in the box [x0, x1) × [y0, y1) painted from the text stack's glyph
// atlas and from the toolkit's own font texture (not its white pixel).
std::pair<int, int> glyph_vertices_in(int x0, int x1, int y0, int y1) {
    const void* ours = ondrel_gl::imgui_bridge::to_imgui(ondrel::TextureId::font_atlas());
    const void* toolkit = ImGui::GetIO().Fonts->TexID;
    int from_ours = 0, from_toolkit = 0;
    const ImDrawData& data = *ImGui::GetDrawData();
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) continue;
            for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                const ImDrawVert& v = list.VtxBuffer[static_cast<int>(cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)])];
                if (v.pos.y < static_cast<float>(y0) || v.pos.y >= static_cast<float>(y1) ||
                    v.pos.x < static_cast<float>(x0) || v.pos.x >= static_cast<float>(x1))
                    continue;
                // The toolkit's solid shapes sample its font texture's white pixel: not letters.
                const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
                if (cmd.TextureId == ours) ++from_ours;
                else if (toolkit && cmd.TextureId == toolkit && (v.uv.x != white.x || v.uv.y != white.y)) ++from_toolkit;
            }
        }
    }
    return {from_ours, from_toolkit};
}

void type_text(const char* utf8) {
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::strncpy(typed.text.text, utf8, sizeof(typed.text.text) - 1);
    SDL_PushEvent(&typed);
}

TEST(WindowLoginFields, TypedTextOfAnyScriptGoesInAndIsDrawnByOurTextStack) {
    const auto data_dir = window_test::data_home() / "kestrava-login-fields";
    const auto bound = window_test::run_deadline();
    int frame = 0;
    std::optional<std::pair<int, int>> field;
    int field_x = 0;
    std::pair<int, int> glyphs{0, 0};
    std::string typed;
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.after_frame = [&](Window& window, App& app) {
        if (window_test::person_acting(window, app)) return true;
        ++frame;
        if (field_x > 0) window_test::nudge(field_x, (field->first + field->second) / 2);
        else window_test::nudge(5, 5);
        if (frame == 10) {
            const auto boxes = field_boxes(window.read_pixels());
            // Server, e-mail or user name, password.
            if (boxes.size() >= 3) field = boxes[1];
            if (!field) return false;
            field_x = static_cast<int>(window.read_pixels().width() / 2);
            SDL_WarpMouseInWindow(window.sdl(), field_x, (field->first + field->second) / 2);
            return true;
        }
        if (frame == 11) window_test::person().click({field_x, (field->first + field->second) / 2});
        if (frame == 16) {
            type_text("Ol\xC3\xA1 ");
            type_text("\xE6\x97\xA5\xE6\x9C\xAC ");  // 日本
            type_text("\xD0\x9C\xD0\xB8\xD1\x80");   // Мир
        }
        if (frame == 24) {
            typed = app.login().form.login;
            kestrava::ui::ContextScope scope(window.widgets());
            // Inside the box, clear of its rounded outline.
            glyphs = glyph_vertices_in(field_x - 160, field_x + 160, field->first, field->second);
            window_test::write_png(window, "kestrava-login-fields.png");
            return false;
        }
        return std::chrono::steady_clock::now() < bound;
    };
    const auto ended = kestrava::window::run_window({.demo = false, .data_dir = data_dir, .arguments = {}}, hooks);
    ASSERT_TRUE(ended) << ended.error();
    ASSERT_TRUE(field) << "the sign-in form shows its three fields";
    EXPECT_EQ(typed, "Ol\xC3\xA1 \xE6\x97\xA5\xE6\x9C\xAC \xD0\x9C\xD0\xB8\xD1\x80");
    EXPECT_GT(glyphs.first, 4 * 6) << "the field's letters come from our glyph atlas";
    EXPECT_EQ(glyphs.second, 0) << "none from the toolkit's Latin-1 font";
}

}  // namespace
