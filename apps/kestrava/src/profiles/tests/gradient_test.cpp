/*
 * Checks the mesh gradient_fill appends to an ImGui draw list, with no renderer behind it. The
 * fixture holds one frame and one window open while the test reads the newest vertices and indices
 * straight from the list's buffers.
 */
#include <gtest/gtest.h>

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include "profiles/gradient.hpp"
#include "ui/colors.hpp"

namespace {

using kestrava::style::Colour;
namespace profile = kestrava::ui::profile;

// A bare toolkit frame with one window whose draw list the test fills.
class DrawListFrame : public ::testing::Test {
protected:
    DrawListFrame() {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {400, 400};
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // Fetching the pixels builds the font atlas, which must exist before NewFrame.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        ImGui::NewFrame();
        ImGui::Begin("gradient");
    }
    ~DrawListFrame() override {
        ImGui::End();
        ImGui::EndFrame();
        ImGui::DestroyContext(context_);
    }
    ImGuiContext* context_;
};

// The blended quad's four corners: the last four vertices written.
TEST_F(DrawListFrame, TheMeshBlendsFromTheInsetToTheBottomCorners) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const Colour top = Colour::from_rgb(200, 0, 0), bottom = Colour::from_rgb(0, 0, 200);
    // The box runs from y 100 to 300, so an inset of 10 starts the blend at 110 and a radius of 8
    // ends it at 300 - 8 = 292. An inset of 500 is held to 292, which leaves a quad of no height.
    const struct {
        const char* name;
        float radius, inset, y_top, y_bottom;
    } cases[] = {
        {"square corners", 0, 10, 110, 300},
        {"rounded", 8, 10, 110, 292},
        {"an inset past the bottom", 8, 500, 292, 292},
    };
    for (const auto& c : cases) {
        profile::gradient_fill(list, {50, 100}, {250, 300}, {c.radius, c.radius, c.radius, c.radius}, top, bottom, c.inset);
        // The list is not cleared between cases, so the quad is found by counting back from the
        // end.
        const ImDrawVert* v = list.VtxBuffer.Data + list.VtxBuffer.Size - 4;
        EXPECT_EQ(v[0].pos.y, c.y_top) << c.name;
        EXPECT_EQ(v[1].pos.x, 250) << c.name;
        EXPECT_EQ(v[2].pos.y, c.y_bottom) << c.name;
        EXPECT_EQ(v[0].col, kestrava::ui::imgui(top)) << c.name;
        EXPECT_EQ(v[3].col, kestrava::ui::imgui(bottom)) << c.name;
        EXPECT_EQ(v[0].uv.x, ImGui::GetDrawListSharedData()->TexUvWhitePixel.x) << "on the white texel";
        const ImDrawIdx* last = list.IdxBuffer.Data + list.IdxBuffer.Size - 6;
        const ImDrawIdx base = last[0];
        EXPECT_EQ(last[5] - base, 3) << c.name;
    }
}

}  // namespace
