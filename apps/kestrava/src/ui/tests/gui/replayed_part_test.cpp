// A replayed part in real frames: its frames draw and register what laying
// it out does, and the pointer, a click or a changed input lays it out again.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <imgui/imgui_internal.h>

#include "ui/animate.hpp"
#include "ui/replayed_part.hpp"
#include "ui/response.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text_edit.hpp"
#include "ui/tests/gui/gui_fixture.hpp"
#include "ui/text.hpp"

namespace kestrava::ui {
namespace {

// What a frame drew and where ImGui's windows ended, byte for byte.
struct FrameTrace {
    std::vector<unsigned char> bytes;
    bool operator==(const FrameTrace&) const = default;

    template <class T>
    void add(const T& value) {
        const auto* at = reinterpret_cast<const unsigned char*>(&value);
        bytes.insert(bytes.end(), at, at + sizeof(T));
    }
    static FrameTrace of_frame() {
        FrameTrace trace;
        const ImDrawData& data = *ImGui::GetDrawData();
        for (int l = 0; l < data.CmdListsCount; ++l) {
            const ImDrawList& list = *data.CmdLists[l];
            for (const ImDrawVert& v : list.VtxBuffer) trace.add(v);
            for (const ImDrawIdx i : list.IdxBuffer) trace.add(i);
            for (const ImDrawCmd& c : list.CmdBuffer) {
                trace.add(c.ClipRect);
                trace.add(c.TextureId);
                trace.add(c.VtxOffset);
                trace.add(c.IdxOffset);
                trace.add(c.ElemCount);
            }
        }
        for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
            trace.add(window->ContentSize);
            trace.add(window->DC.CursorMaxPos);
            trace.add(window->DC.CursorPos);
        }
        return trace;
    }
};

constexpr int kRows = 6;
constexpr float kRowHeight = 30;

class ReplayedPartTest : public ::testing::Test {
protected:
    ReplayedPartTest() : gui_(400, 300) {}

    // The rows' scroll area, placed at (20, 20), scrolled by `scroll`.
    static ScrollAreaOptions rows_area(float scroll = 0) {
        ImGui::SetCursorScreenPos({20, 20});
        ScrollAreaOptions options;
        options.width = 200;
        options.max_height = 120;
        options.min_scrolled_size = {200, 120};
        options.offset_y = scroll;
        return options;
    }

    // Rows in a scroll area between two shapes of the area's own: a hover
    // fill, the selected row's fill and its label, one row under a clip
    // rectangle of its own. Returns the clicked row or -1.
    // `fade` changes every vertex of the rows' window in place after the part, as a closing window's fade does.
    int frame(bool replaying, int selected, float scroll = 0, bool fade = false) {
        int clicked = -1;
        gui_.frame([&] {
            scroll_area("rows", rows_area(scroll), [&] {
                ImGui::GetWindowDrawList()->AddRectFilled({20, 20}, {30, 30}, IM_COL32(0, 0, 255, 255));
                clicked = part(replaying, selected);
                ImDrawList& list = *ImGui::GetWindowDrawList();
                list.AddRectFilled({25, 25}, {35, 35}, IM_COL32(255, 0, 0, 255));
                if (fade)
                    for (ImDrawVert& v : list.VtxBuffer) v.col = (v.col & 0x00ffffffu) | ((v.col >> 25) << 24);
            });
            row_ids_ = ids_;
        });
        return clicked;
    }

    // The rows laid out after other shapes, which take the place in the draw
    // list where the part's vertices were.
    void frame_with_shapes_before_the_rows(int selected) {
        gui_.frame([&] {
            scroll_area("rows", rows_area(), [&] {
                ImDrawList& list = *ImGui::GetWindowDrawList();
                list.AddRectFilled({20, 20}, {30, 30}, IM_COL32(0, 0, 255, 255));
                for (int i = 0; i < 100; ++i)
                    list.AddRectFilled({20.0f + static_cast<float>(i % 10), 40}, {60, 80}, IM_COL32(i, 0, 0, 255), 3);
                rows(selected);
                list.AddRectFilled({25, 25}, {35, 35}, IM_COL32(255, 0, 0, 255));
            });
        });
    }

    int part(bool replaying, int selected) {
        ReplayedPart& part = replayed_part("rows_part");
        part.inputs().add(selected);
        if (replaying && part.replay()) {
            ++replays_;
            return -1;
        }
        if (replaying) part.begin_recording();
        const int clicked = rows(selected);
        if (replaying) part.end_recording();
        return clicked;
    }

    int rows(int selected) {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        TextMemo& texts = text_memo("rows_texts");
        int clicked = -1;
        ids_.clear();
        for (int row = 0; row < kRows; ++row) {
            ImGui::PushID(row);
            const Response r = allocate({180, kRowHeight}, Sense::click);
            ImGui::PopID();
            ids_.push_back(r.id);
            pointing_hand_on_hover(r);
            if (r.clicked) clicked = row;
            if (!r.visible) continue;
            if (r.hovered || row == selected)
                list.AddRectFilled(r.min, r.max, row == selected ? IM_COL32(80, 80, 80, 255) : IM_COL32(40, 40, 40, 255), 4);
            if (row == 3) list.PushClipRect(r.min, {r.min.x + 40, r.max.y}, true);
            paint_galley_at(list, {r.min.x + 8, r.center().y}, Align2::left_center(),
                            texts.layout("Row " + std::to_string(row), default_font(14), Color32::white()));
            if (row == 3) list.PopClipRect();
        }
        ImGui::Dummy({1, 12});
        return clicked;
    }

    ImVec2 row_centre(int row) const { return {110, 20 + kRowHeight * (static_cast<float>(row) + 0.5f)}; }

    test::GuiFrame gui_;
    int replays_ = 0;
    std::vector<Id> ids_, row_ids_;
};

// Replayed frames draw what laid-out ones draw, scrolled or not, also just
// after the input changed; the changed input is laid out, not replayed.
TEST_F(ReplayedPartTest, ReplaysDrawWhatLayingOutDraws) {
    for (const float scroll : {0.0f, 45.0f}) {
        SCOPED_TRACE(scroll);
        gui_.pointer({390, 290}, false);
        for (const int selected : {1, 4}) {
            frame(false, selected, scroll);
            frame(false, selected, scroll);
            const FrameTrace laid_out = FrameTrace::of_frame();
            for (int again = 0; again < 3; ++again) {
                const int replays_before = replays_;
                frame(true, selected, scroll);
                EXPECT_EQ(FrameTrace::of_frame(), laid_out) << "frame " << again;
                EXPECT_EQ(replays_ - replays_before, again == 0 ? 0 : 1) << "the first frame records";
            }
        }
        const int replays_before = replays_;
        frame(true, 2, scroll);
        EXPECT_EQ(replays_, replays_before) << "a changed input is laid out";
    }
}

// Over the part, the pointer hovers and clicks rows as without replaying;
// away again, the clicked row keeps navigation's focus through replays.
TEST_F(ReplayedPartTest, ThePointerReachesTheRowsAndNavigationKeepsItsItem) {
    const auto run = [&](bool replaying) {
        struct Seen {
            FrameTrace hovered, after_click, away;
            int clicked = -1;
            ImGuiMouseCursor cursor = ImGuiMouseCursor_None;
            ImGuiID nav_id = 0;
            bool nav_alive = false;
            ImRect nav_rect;
        } seen;
        gui_.pointer({390, 290}, false);
        for (int settle = 0; settle < 3; ++settle) frame(replaying, 1);
        gui_.pointer(row_centre(2), false);
        frame(replaying, 1);
        frame(replaying, 1);
        seen.hovered = FrameTrace::of_frame();
        seen.cursor = ImGui::GetMouseCursor();
        gui_.pointer(row_centre(2), true);
        frame(replaying, 1);
        gui_.pointer(row_centre(2), false);
        seen.clicked = frame(replaying, 1);
        seen.after_click = FrameTrace::of_frame();
        gui_.pointer({390, 290}, false);
        for (int away = 0; away < 3; ++away) frame(replaying, 1);
        seen.away = FrameTrace::of_frame();
        const ImGuiContext& g = *ImGui::GetCurrentContext();
        seen.nav_id = g.NavId;
        seen.nav_alive = g.NavIdIsAlive;
        if (g.NavWindow) seen.nav_rect = g.NavWindow->NavRectRel[0];
        return seen;
    };
    const auto laid_out = run(false);
    replays_ = 0;
    const auto replayed = run(true);
    EXPECT_GT(replays_, 0);
    EXPECT_EQ(replayed.hovered, laid_out.hovered);
    EXPECT_EQ(replayed.cursor, ImGuiMouseCursor_Hand);
    EXPECT_EQ(laid_out.clicked, 2);
    EXPECT_EQ(replayed.clicked, 2);
    EXPECT_EQ(replayed.after_click, laid_out.after_click);
    EXPECT_EQ(replayed.away, laid_out.away);
    ASSERT_EQ(row_ids_.size(), static_cast<std::size_t>(kRows));
    EXPECT_EQ(replayed.nav_id, row_ids_[2]) << "the clicked row has navigation's focus";
    EXPECT_TRUE(replayed.nav_alive) << "a replay registers the rows with navigation";
    EXPECT_EQ(std::memcmp(&replayed.nav_rect, &laid_out.nav_rect, sizeof(ImRect)), 0);
}

// A replay whose place in the draw list other shapes took, or whose vertices
// were faded in place after it, draws its recording, not what was left there.
TEST_F(ReplayedPartTest, AReplayDrawsItsRecordingWhateverWasLeftAtItsPlace) {
    gui_.pointer({390, 290}, false);
    for (int settle = 0; settle < 2; ++settle) frame(false, 1);
    const FrameTrace laid_out = FrameTrace::of_frame();
    const std::pair<const char*, std::function<void()>> betweens[] = {
        {"other shapes", [&] { frame_with_shapes_before_the_rows(1); }},
        {"faded in place", [&] { frame(true, 1, 0, true); }},
    };
    for (const auto& [what, between] : betweens) {
        SCOPED_TRACE(what);
        for (int settle = 0; settle < 3; ++settle) frame(true, 1);
        between();
        const int replays_before = replays_;
        frame(true, 1);
        EXPECT_EQ(replays_ - replays_before, 1);
        EXPECT_EQ(FrameTrace::of_frame(), laid_out);
        frame(true, 1);
        EXPECT_EQ(FrameTrace::of_frame(), laid_out) << "and again in place";
    }
}

// A field in a part takes a click, and the text typed next with the pointer
// elsewhere reaches it in the frame it is typed: a field holding the keyboard
// is laid out.
TEST_F(ReplayedPartTest, AFieldInThePartTakesAClickAndTheTextTypedNext) {
    std::string text = "abc";
    Id field = 0;
    const auto field_frame = [&] {
        gui_.frame([&] {
            scroll_area("rows", rows_area(), [&] {
                field = ImGui::GetID("field");
                ReplayedPart& part = replayed_part("field_part");
                ui::PartInputs& inputs = part.inputs();
                if (add_resting_edit_inputs(inputs, "field")) {
                    inputs.add(text);
                    if (part.replay()) {
                        ++replays_;
                        return;
                    }
                    part.begin_recording();
                    text_edit("field", text);
                    part.end_recording();
                } else {
                    text_edit("field", text);
                }
            });
        });
    };
    gui_.pointer({390, 290}, false);
    for (int settle = 0; settle < 3; ++settle) field_frame();
    ASSERT_GT(replays_, 0) << "a resting field replays";
    gui_.pointer({60, 30}, true);
    field_frame();
    gui_.pointer({60, 30}, false);
    field_frame();
    ASSERT_EQ(gui_.context().focused_edit(), std::optional<Id>(field)) << "the click gave the field the keyboard";
    gui_.pointer({390, 290}, false);
    for (int away = 0; away < 3; ++away) field_frame();
    gui_.sdl_text_input("x");
    field_frame();
    EXPECT_EQ(text, "abcx");
}

// A part with something gliding is laid out until the glide ends: a
// recording made mid-glide would stop it where it was.
TEST_F(ReplayedPartTest, AGlideInThePartIsLaidOutUntilItEnds) {
    gui_.pointer({390, 290}, false);
    float knob = -1;
    const auto glide_frame = [&](bool on) {
        gui_.frame([&] {
            ImGui::Begin("glide");
            ReplayedPart& part = replayed_part("glide_part");
            part.inputs().add(on);
            if (part.replay()) {
                ++replays_;
            } else {
                part.begin_recording();
                const Response r = allocate({100, 20}, Sense::hover);
                knob = r.min.x + 80 * animate_bool(r.id, on);
                ImGui::GetWindowDrawList()->AddRectFilled({knob, r.min.y}, {knob + 20, r.max.y}, IM_COL32_WHITE);
                part.end_recording();
            }
            ImGui::End();
        });
    };
    for (int settle = 0; settle < 3; ++settle) glide_frame(false);
    ASSERT_GT(replays_, 0) << "a still part replays";
    const float start = knob;
    std::vector<float> seen;
    replays_ = 0;
    for (int frame = 0; frame < 60 && replays_ == 0; ++frame) {
        glide_frame(true);
        if (replays_ == 0) seen.push_back(knob);
    }
    ASSERT_GE(seen.size(), 3u) << "the glide takes frames";
    EXPECT_LT(seen.front(), seen[seen.size() / 2]);
    EXPECT_FLOAT_EQ(seen.back(), start + 80) << "laid out until the knob has arrived";
    EXPECT_EQ(replays_, 1) << "then replayed";
}

}  // namespace
}  // namespace kestrava::ui
