// A server profile's trait chips in real frames: three chips, a "+ {n} more"
// chip whose tooltip lists the rest, and rows that wrap by measured widths.
#include <gtest/gtest.h>

#include <imgui/imgui_internal.h>

#include <string>
#include <vector>

#include "discord/model/guild.hpp"
#include "ui/tests/gui/gui_fixture.hpp"
#include "ui/trait_chips.hpp"

namespace kestrava::ui {
namespace {

std::vector<discord::model::GuildTrait> traits(std::size_t count) {
    const char* labels[] = {"Rust", "Theming", "Plugins", "Speed", "Tools", "Maps"};
    std::vector<discord::model::GuildTrait> out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back({.emoji_id = std::nullopt, .emoji_name = "\U0001F980", .emoji_animated = false, .label = labels[i]});
    return out;
}

const TraitChipColors kColors{.label = ondrel::Color32::white(), .outline = ondrel::Color32::from_rgb(90, 90, 90)};

// The shown tooltip windows' heights (ImGui's tooltip windows).
std::vector<float> tooltip_heights() {
    std::vector<float> out;
    for (const ImGuiWindow* w : GImGui->Windows)
        if (w->Active && (w->Flags & ImGuiWindowFlags_Tooltip)) out.push_back(w->Size.y);
    return out;
}

TEST(TraitChips, AtMostThreeChipsThenAMoreChipThatListsTheRestWhileHovered) {
    test::GuiFrame gui(400, 300);
    gui.set_delta_time(0.1f);
    struct Case {
        std::size_t count;
        bool more;
    };
    for (const Case c : {Case{0, false}, Case{3, false}, Case{4, true}, Case{5, true}}) {
        std::optional<Response> more;
        float height = 0;
        gui.pointer({390, 290}, false);
        gui.frame([&] {
            const float top = ImGui::GetCursorScreenPos().y;
            more = trait_chips(traits(c.count), kColors);
            height = ImGui::GetCursorScreenPos().y - top;
        });
        EXPECT_EQ(more.has_value(), c.more) << c.count << " traits";
        if (c.count == 0) {
            EXPECT_EQ(height, 0.0f) << "no traits draw nothing";
        }
        if (!more) continue;
        // The pointer on the "+ {n} more" chip: its tooltip comes after the hover delay.
        gui.pointer(more->center(), false);
        std::vector<float> tips;
        for (int frame = 0; frame < 12 && tips.empty(); ++frame) {
            gui.frame([&] { more = trait_chips(traits(c.count), kColors); });
            tips = tooltip_heights();
        }
        gui.frame([&] { more = trait_chips(traits(c.count), kColors); });  // sized to its content
        tips = tooltip_heights();
        ASSERT_EQ(tips.size(), 1u) << c.count << " traits: the hovered chip shows its list";
        const float chip = more->max.y - more->min.y;
        const std::size_t rest = c.count - 3;
        EXPECT_GE(tips[0], rest * chip + (rest - 1) * 6.0f) << "one chip per remaining trait";
        EXPECT_LT(tips[0], (rest + 1) * chip + rest * 6.0f + 20.0f);
        gui.pointer({390, 290}, false);
        gui.frame([] {});
    }
}

TEST(TraitChips, AChipThatDoesNotFitTheRestOfTheRowStartsTheNext) {
    test::GuiFrame gui(400, 300);
    float wide = 0, narrow = 0;
    for (const float width : {390.0f, 120.0f}) {
        gui.frame([&] {
            ImGui::BeginChild("chips", {width, 200}, false);
            const float top = ImGui::GetCursorScreenPos().y;
            trait_chips(traits(3), kColors);
            (width > 200 ? wide : narrow) = ImGui::GetCursorScreenPos().y - top;
            ImGui::EndChild();
        });
    }
    EXPECT_GT(wide, 0.0f);
    EXPECT_GT(narrow, 2.5f * wide) << "three rows of one chip where one row of three fits";
}

}  // namespace
}  // namespace kestrava::ui
