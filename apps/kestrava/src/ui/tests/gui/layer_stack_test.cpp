// The stack of layers in front of the window's panels in real frames: what
// opened last lies on top and takes the pointer, whatever drew it and wherever
// in the frame; a layer in front holds Escape from those under it, and the
// keyboard follows the layer pressed in last.
#include <gtest/gtest.h>

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "ui/keys.hpp"
#include "ui/layers.hpp"
#include "ui/modal.hpp"
#include "ui/tests/gui/gui_fixture.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::ui {
namespace {

const ImVec2 kPopupAt{350, 250};
const ImVec2 kOnWindow{150, 150}, kOnFloating{560, 420}, kOnPanels{700, 560};

// The name of the window in front at `p`, as ImGui finds the one the pointer is over.
std::string front_window_at(ImVec2 p) {
    for (int i = GImGui->Windows.Size - 1; i >= 0; --i) {
        const ImGuiWindow* w = GImGui->Windows[i];
        if (!w->Active || w->Hidden || w->ParentWindow) continue;
        if (p.x >= w->Pos.x && p.x < w->Pos.x + w->Size.x && p.y >= w->Pos.y && p.y < w->Pos.y + w->Size.y) return w->Name;
    }
    return {};
}

// A 100 × 60 button at `kPopupAt` in a window of its own, made the ways the
// program makes pop-ups; whether it was clicked.
enum class PopupKind { area, window, window_inside_dialog };

bool popup_button() { return ImGui::InvisibleButton("in_popup", {100, 60}); }

bool plain_window_popup() {
    ImGui::SetNextWindowPos(kPopupAt);
    ImGui::Begin("picker", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize);
    // As the program's pop-up windows do: in front of what was drawn before it.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    const bool clicked = popup_button();
    ImGui::End();
    return clicked;
}

class LayerStack : public ::testing::Test {
protected:
    LayerStack() : gui_(800, 600) {}

    void click(ImVec2 at, const std::function<void()>& build) {
        gui_.pointer(at, false);
        gui_.frame(build);
        gui_.pointer(at, true);
        gui_.frame(build);
        gui_.pointer(at, false);
        gui_.frame(build);
    }
    static bool dialog(const std::function<void()>& inside = {}) {
        return modal_dialog_frame("dialog", {IM_COL32(40, 40, 40, 255), IM_COL32(90, 90, 90, 255)}, 500, [&](float) {
            ImGui::Dummy({500, 300});
            if (inside) inside();
        });
    }
    test::GuiFrame gui_;
};

// The emoji picker opened from the poll dialog, a profile's menu, the request
// log opened from the settings window: drawn before the dialog in the frame,
// after it, or from inside it, the pop-up opened last lies on top and is clicked.
TEST_F(LayerStack, APopUpOpenedFromAModalLiesOverItAndTakesTheClick) {
    for (const PopupKind kind : {PopupKind::area, PopupKind::window, PopupKind::window_inside_dialog}) {
        bool open = false, clicked = false, backdrop = false;
        const auto popup = [&] {
            if (kind == PopupKind::area) return popup_area("menu", kPopupAt, [] { return popup_button(); }).hovered &&
                                                ImGui::IsMouseReleased(ImGuiMouseButton_Left);
            return plain_window_popup();
        };
        const auto build = [&] {
            if (open && kind != PopupKind::window_inside_dialog) clicked = popup() || clicked;
            backdrop = dialog([&] {
                           if (open && kind == PopupKind::window_inside_dialog) clicked = popup() || clicked;
                       }) || backdrop;
        };
        gui_.frame(build);
        gui_.frame(build);
        open = true;
        gui_.frame(build);
        gui_.frame(build);
        const ImVec2 inside{kPopupAt.x + 50, kPopupAt.y + 30};
        EXPECT_EQ(front_window_at(inside), kind == PopupKind::area ? "menu" : "picker") << static_cast<int>(kind);
        click(inside, build);
        EXPECT_TRUE(clicked) << static_cast<int>(kind);
        EXPECT_FALSE(backdrop) << static_cast<int>(kind);
    }
}

// The other way round: a dialog opened while a pop-up stands lies over it,
// though the pop-up is drawn after it in every frame.
TEST_F(LayerStack, ADialogOpenedLaterLiesOverAPopUpDrawnAfterIt) {
    bool dialog_open = false;
    const auto build = [&] {
        if (dialog_open) dialog();
        popup_area("menu", kPopupAt, [] { popup_button(); });
    };
    gui_.frame(build);
    gui_.frame(build);
    EXPECT_EQ(front_window_at({kPopupAt.x + 50, kPopupAt.y + 30}), "menu");
    dialog_open = true;
    gui_.frame(build);
    gui_.frame(build);
    EXPECT_EQ(front_window_at({kPopupAt.x + 50, kPopupAt.y + 30}), "dialog");
}

// Escape reaches a window only while nothing in front of it holds the
// keyboard: a menu or a drop-down opened from it takes the press.
TEST_F(LayerStack, EscapeReachesOnlyTheTopmostLayer) {
    for (const bool menu : {false, true}) {
        bool window_escape = false;
        const auto build = [&] {
            AreaOptions options;
            area("settings", {100, 100}, options, [&] {
                ImGui::Dummy({400, 300});
                if (menu) {
                    AreaOptions list;
                    list.sublayer_of = current_layer();
                    area("list", {150, 150}, list, [] { ImGui::Dummy({100, 100}); });
                }
            });
        };
        gui_.frame(build);
        gui_.frame(build);
        gui_.press(SDL_SCANCODE_ESCAPE);
        gui_.frame([&] {
            window_escape = escape_pressed_for("settings");
            build();
        });
        EXPECT_EQ(window_escape, !menu) << (menu ? "a drop-down's list stands in front" : "nothing in front");
    }
}

// Where Escape pressed in one frame goes (the window or dialog shown, the
// floating window, what stands in front), and whether keys miss the panels.
struct EscapeSeen {
    bool window = false, floating = false, front = false, panels_missed = false;
    bool operator==(const EscapeSeen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const EscapeSeen& seen) {
    return out << "window " << seen.window << ", floating window " << seen.floating << ", what stands in front "
               << seen.front << ", panels missed " << seen.panels_missed;
}

// A window (as the settings are) and a floating tool window over its lower
// right corner (as the request log is), each with a point only it covers.
class FloatingWindow : public LayerStack {
protected:
    void build() {
        if (window_open_) area("window", {100, 100}, {}, [] { ImGui::Dummy({400, 300}); });
        if (dialog_open_) dialog();
        AreaOptions floating;
        floating.keyboard = Keyboard::from_press;
        area("floating", {400, 300}, floating, [] { ImGui::Dummy({200, 150}); });
    }
    EscapeSeen escape() {
        EscapeSeen seen;
        gui_.press(SDL_SCANCODE_ESCAPE);
        gui_.frame([&] {
            const char* shown = dialog_open_ ? "dialog" : window_open_ ? "window" : nullptr;
            seen = {shown && escape_pressed_for(shown), escape_pressed_for("floating"), escape_pressed(),
                    keyboard_covered()};
            build();
        });
        return seen;
    }
    void click_at(ImVec2 at) {
        click(at, [this] { build(); });
    }
    bool window_open_ = true, dialog_open_ = false;
};

// Opened over a window, a floating window leaves it the keyboard; a press in
// it takes the keyboard and Escape, a press on the window gives them back,
// and a press on the panels (which closes the window) gives them the keyboard.
TEST_F(FloatingWindow, HasTheKeyboardAndEscapeOnlyOncePressedIn) {
    struct Step {
        const char* what;
        std::optional<ImVec2> press;
        EscapeSeen seen;
    };
    const Step steps[] = {
        {"both just opened", std::nullopt, {.window = true, .floating = false, .front = true, .panels_missed = true}},
        {"a press in the floating window", kOnFloating, {.window = false, .floating = true, .front = false, .panels_missed = true}},
        {"a press on the window", kOnWindow, {.window = true, .floating = false, .front = true, .panels_missed = true}},
        {"a press in the floating window again", kOnFloating, {.window = false, .floating = true, .front = false, .panels_missed = true}},
    };
    gui_.frame([this] { build(); });
    gui_.frame([this] { build(); });
    for (const Step& step : steps) {
        if (step.press) click_at(*step.press);
        EXPECT_EQ(escape(), step.seen) << step.what;
    }
    window_open_ = false;
    click_at(kOnPanels);
    EXPECT_EQ(escape(), (EscapeSeen{.window = false, .floating = false, .front = true, .panels_missed = false}))
        << "a press on the panels";
}

// A dialog opened while the floating window has the keyboard takes it; once
// the dialog closes, the keyboard goes back to the floating window.
TEST_F(FloatingWindow, GetsTheKeyboardBackWhenADialogOpenedOverItCloses) {
    window_open_ = false;
    gui_.frame([this] { build(); });
    gui_.frame([this] { build(); });
    click_at(kOnFloating);
    dialog_open_ = true;
    gui_.frame([this] { build(); });
    EXPECT_EQ(escape(), (EscapeSeen{.window = true, .floating = false, .front = true, .panels_missed = true}))
        << "the dialog in front";
    dialog_open_ = false;
    gui_.frame([this] { build(); });
    EXPECT_EQ(escape(), (EscapeSeen{.window = false, .floating = true, .front = false, .panels_missed = true}))
        << "the dialog closed";
}

// A press on what shows beside the work without the keyboard (a hover card)
// leaves the keyboard with the panels.
TEST_F(LayerStack, APressOnAHoverCardLeavesThePanelsTheKeyboard) {
    bool missed = true;
    const auto build = [&] {
        missed = keyboard_covered();
        AreaOptions card;
        card.keyboard = Keyboard::never;
        area("card", kPopupAt, card, [] { ImGui::Dummy({100, 60}); });
    };
    gui_.frame(build);
    gui_.frame(build);
    click({kPopupAt.x + 50, kPopupAt.y + 30}, build);
    gui_.frame(build);
    EXPECT_FALSE(missed);
}

// Text typed while a menu opened over a field of the panels stands in front
// never reaches the field; once the menu closed, the field takes typing again.
TEST_F(LayerStack, TextTypedWithAMenuInFrontMissesTheFieldBehind) {
    std::string text;
    bool menu = false;
    const auto build = [&] {
        text_edit("field", text);
        if (menu) popup_area("menu", kPopupAt, [] { ImGui::Dummy({100, 60}); });
    };
    gui_.frame(build);
    click({20, 8}, build);
    gui_.sdl_text_input("a");
    gui_.frame(build);
    ASSERT_EQ(text, "a") << "the field was given the keyboard by the press";
    menu = true;
    gui_.frame(build);
    gui_.sdl_text_input("b");
    gui_.frame(build);
    EXPECT_EQ(text, "a") << "typed with the menu in front";
    menu = false;
    gui_.frame(build);
    gui_.frame(build);
    gui_.sdl_text_input("c");
    gui_.frame(build);
    EXPECT_EQ(text, "ac") << "typed once the menu closed";
}

}  // namespace
}  // namespace kestrava::ui
