// The toolkit layer in real frames: layers in their order, copies of finished
// shapes, scroll areas, flow rows, tooltips and animated values.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <imgui/imgui_internal.h>

#include "ui/animate.hpp"
#include "ui/child_window.hpp"
#include "ui/flow.hpp"
#include "ui/gradient.hpp"
#include "ui/layers.hpp"
#include "ui/scroll_area.hpp"
#include "ui/tests/gui/gui_fixture.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::ui {
namespace {

// Runs the toolkit's building blocks over several frames of a 400 by 300 window, since layers,
// scrolling, tooltips and animations depend on what earlier frames left behind. The small helpers
// here build options and content; most tests then draw the same thing again through a local
// lambda, changing input or state between frames. Frame length is set by hand where time matters,
// so delays and glides are counted in frames. Values meant for checking are captured inside the
// frame and mostly compared after it.
AreaOptions in(Order order) {
    AreaOptions options;
    options.order = order;
    return options;
}
AreaOptions above(LayerId parent) {
    AreaOptions options;
    options.sublayer_of = parent;
    return options;
}

// A list 100 points high at most that sticks to its bottom, as the chat's does.
ScrollAreaOptions sticking_list() {
    // With sticking on, the offset follows the end of the content as rows are added, until
    // something else moves it.
    ScrollAreaOptions options;
    options.max_height = 100;
    options.stick_to_bottom = true;
    return options;
}
// Its content: rows 20 points high.
void list_rows(int rows) {
    // ImGui adds its item spacing between the rows, so 40 rows take over 800 points, far past the
    // 100 of the list, while 3 still fit.
    for (int i = 0; i < rows; ++i) ImGui::Dummy({50, 20});
}

// The window that each frame draws into is the one found under the name "test" in the layer and
// child window names below.
class Toolkit : public ::testing::Test {
protected:
    Toolkit() : gui_(400, 300) {}
    test::GuiFrame gui_;
};

TEST_F(Toolkit, LayersPaintInTheirOrderWithSublayersAboveTheirParent) {
    std::vector<LayerShapes> layers;
    // Filled inside the menu's body, so the menu has to be drawn before the area that names it as
    // its parent.
    LayerId menu;
    // The second frame runs with the windows the first one made, and the layers it reads replace
    // those of the first.
    for (int frame = 0; frame < 2; ++frame) {
        gui_.frame([&] {
            area("tip", {5, 5}, in(Order::tooltip), [] { ImGui::Dummy({10, 10}); });
            area("menu", {10, 10}, in(Order::foreground), [&] {
                menu = current_layer();
                ImGui::Dummy({10, 10});
            });
            area("list", {20, 20}, above(menu), [] { ImGui::Dummy({10, 10}); });
            area("later", {30, 30}, in(Order::foreground), [] { ImGui::Dummy({10, 10}); });
            area("back", {0, 0}, in(Order::background), [] { ImGui::Dummy({10, 10}); });
            // A list's hover bar: over the window it was made in, under the pop-ups and
            // under a window brought to the front after it (a picker).
            area("bar", {40, 40}, in(Order::middle), [] { ImGui::Dummy({10, 10}); });
            ImGui::Begin("picker", nullptr, ImGuiWindowFlags_NoDecoration);
            // Comes after the bar was drawn, so the picker is in front of the window the bar was
            // made in, and the bar has to end up below the picker.
            ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
            ImGui::Dummy({10, 10});
            ImGui::End();
            // The order is worked out here, after the last window is drawn and before the list of
            // layers is read.
            order_layers();
            layers = visible_layers();
        });
    }
    std::vector<std::string> names;
    for (const auto& l : layers) names.push_back(ImGui::FindWindowByID(l.layer.id)->Name);
    // Gives a name's place in the paint order, lowest first. A name that is not in the list gives
    // the size of the list.
    const auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    EXPECT_LT(at("back"), at("test"));
    EXPECT_LT(at("test"), at("bar"));
    EXPECT_LT(at("bar"), at("picker"));
    EXPECT_LT(at("bar"), at("menu"));
    // Directly after its parent, though "later" has the menu's order too and was drawn after it.
    EXPECT_EQ(at("list"), at("menu") + 1);
    EXPECT_LT(at("list"), at("later"));
    EXPECT_LT(at("later"), at("tip"));
    EXPECT_EQ(menu.order, Order::foreground);
}

// A menu that closes fades out in its own place: over the panel it lay on,
// under the tooltip that lay over it.
TEST_F(Toolkit, AClosingMenuFadesOutUnderTheTooltipAboveIt) {
    gui_.run_motion();
    const auto square = [](ImU32 colour) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::GetWindowDrawList()->AddRectFilled(at, {at.x + 100, at.y + 100}, colour);
        // The draw list call takes up no room in the layout; the Dummy gives the area its size.
        ImGui::Dummy({100, 100});
    };
    const auto build = [&](bool menu) {
        if (menu) area("menu", {100, 100}, in(Order::foreground), [&] { square(IM_COL32(220, 30, 30, 255)); });
        area("tip", {150, 150}, in(Order::tooltip), [&] { square(IM_COL32(30, 200, 60, 255)); });
    };
    // Gives opening motion time to end, so that the first picture shows both areas as they rest.
    for (int frame = 0; frame < 30; ++frame) gui_.frame([&] { build(true); });
    const auto open = gui_.frame([&] { build(true); }, true);
    // The menu is no longer built in this frame, so red found in this picture comes from its
    // fading copy.
    const auto closing = gui_.frame([&] { build(false); }, true);
    for (const auto* image : {&open, &closing}) {
        // The squares start near 100 and 150 and are 100 wide, so 120 lies in the menu alone and
        // 170 where the two overlap.
        const auto menu_only = image->pixel(120, 120), both = image->pixel(170, 170);
        EXPECT_GT(menu_only[0], 150) << "the menu, or its closing picture, shows";
        EXPECT_LT(menu_only[1], 80);
        EXPECT_GT(both[1], 150) << "the tooltip stays above the menu" << (image == &closing ? " as it closes" : "");
        EXPECT_LT(both[0], 80);
    }
}

TEST_F(Toolkit, CopiedShapesCanBeRewrittenAfterLayout) {
    ShapesCopy copy;
    gui_.frame([&] {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        list.AddRectFilled({100, 100}, {120, 110}, IM_COL32(255, 0, 0, 200));
        // Taken before the transform, so the copy should keep the old positions while the list
        // itself is rewritten.
        copy = clone_shapes(list);
        // Scales first and then moves: x = 100 becomes 50 + 10 = 60, and an alpha of 200 becomes
        // 100.
        transform_shapes(list, 0.5f, {10, 10}, 0.5f);
        const ImDrawVert& moved = list.VtxBuffer.back();
        EXPECT_NEAR(moved.pos.x, 0.5f * 100 + 10, 0.01) << "the last vertex is the rectangle's bottom-left";
        EXPECT_EQ((moved.col >> IM_COL32_A_SHIFT) & 0xFF, 100u);
        EXPECT_EQ(moved.col & 0xFF, 255u) << "straight colours keep their channels";
    });
    ASSERT_TRUE(copy);
    // Read after the frame, when the list has been through the rest of it: the copy has to hold
    // its own vertices, still at x = 100.
    EXPECT_NEAR(copy->VtxBuffer.back().pos.x, 100.0f, 0.01);
}

// A copy taken again into a held one holds the new shapes alone, in its own buffers.
TEST_F(Toolkit, ShapesCopiedAgainReplaceTheHeldCopy) {
    ShapesCopy copy;
    // Just the address is kept, to compare in the second round whether the buffer was allocated
    // anew.
    const ImDrawVert* held_vertices = nullptr;
    // Two rectangles first and one after: the smaller list fits in the buffer already held. The
    // other way round the buffer might have to grow, and the address could change.
    for (const int rectangles : {2, 1}) {
        gui_.frame([&] {
            ImDrawList& list = *ImGui::GetWindowDrawList();
            for (int i = 0; i < rectangles; ++i)
                list.AddRectFilled({10.0f * i, 0}, {10.0f * i + 5, 5}, IM_COL32(0, 0, 255, 255));
            copy_shapes(list, copy);
            ASSERT_TRUE(copy);
            EXPECT_EQ(copy->VtxBuffer.Size, list.VtxBuffer.Size);
            EXPECT_EQ(copy->IdxBuffer.Size, list.IdxBuffer.Size);
            EXPECT_EQ(copy->CmdBuffer.Size, list.CmdBuffer.Size);
            // Compares the raw bytes, so position, texture coordinate and colour of each vertex
            // have to match.
            EXPECT_EQ(std::memcmp(copy->VtxBuffer.Data, list.VtxBuffer.Data, list.VtxBuffer.size_in_bytes()), 0);
            EXPECT_EQ(std::memcmp(copy->IdxBuffer.Data, list.IdxBuffer.Data, list.IdxBuffer.size_in_bytes()), 0);
            EXPECT_NE(copy->VtxBuffer.Data, list.VtxBuffer.Data);
            if (held_vertices) {
                EXPECT_EQ(copy->VtxBuffer.Data, held_vertices) << "the held buffer is reused";
            }
            held_vertices = copy->VtxBuffer.Data;
        });
    }
}

// Texts asked for in the same order find last frame's galleys; a text whose
// place now holds another text, colour, font or wrap width is laid out anew.
TEST_F(Toolkit, TextMemoFindsLastFramesGalleysInOrder) {
    const FontId font = default_font(16);
    const Color32 red{200, 0, 0, 255};
    struct Ask {
        std::string_view text;
        FontId font;
        Color32 color;
        float wrap;
    };
    // A wrap width of 1e9 is far wider than these words, so they stay on one line.
    const Ask first{"Account", font, Color32::white(), 1e9f}, second{"Log Out", font, red, 1e9f};
    const struct {
        const char* change;
        Ask ask;
    } changes[] = {{"colour", {"Account", font, red, 1e9f}},
                   {"text", {"Accounts", font, Color32::white(), 1e9f}},
                   {"font", {"Account", default_font(14), Color32::white(), 1e9f}},
                   {"wrap width", {"Account", font, Color32::white(), 30}}};
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        // A new memo for each change, so that galleys kept for the case before cannot answer.
        TextMemo memo;
        GalleyPtr kept_first, kept_second;
        const auto ask = [&](const Ask& a) { return memo.layout(a.text, a.font, a.color, a.wrap); };
        // Goes to the layout call directly, past the memo, to learn which galley the changed text
        // ought to get.
        const auto fresh = [&](const Ask& a) { return layout(std::string(a.text), a.font, a.color, a.wrap); };
        gui_.frame([&] {
            kept_first = ask(first);
            kept_second = ask(second);
        });
        // Same texts, same order, one frame later: each place has to give back the galley it gave
        // before.
        gui_.frame([&] {
            EXPECT_EQ(ask(first), kept_first);
            EXPECT_EQ(ask(second), kept_second);
        });
        // Changes the first place alone. A memo that lost its position on a mismatch would miss
        // the second text as well.
        gui_.frame([&] {
            const GalleyPtr changed = ask(c.ask);
            EXPECT_NE(changed, kept_first);
            EXPECT_EQ(changed, fresh(c.ask)) << "the layout cache's galley for what was asked";
            EXPECT_EQ(ask(second), kept_second) << "the next place is untouched";
        });
    }
}

// Only what was painted from the given vertex on fades, by the factor.
TEST_F(Toolkit, ShapesPaintedFromAVertexOnTakeTheOpacityFactor) {
    const struct {
        float factor;
        unsigned earlier_alpha, later_alpha;
    } cases[] = {{1.0f, 200, 200}, {0.5f, 200, 100}, {0.0f, 200, 0}};
    for (const auto& c : cases)
        gui_.frame([&] {
            ImDrawList& list = *ImGui::GetWindowDrawList();
            list.AddRectFilled({10, 10}, {20, 20}, IM_COL32(0, 255, 0, 200));
            // The number of vertices so far is the index of the next one, so first - 1 is still
            // the earlier rectangle and the list's last vertex belongs to the later one.
            const int first = list.VtxBuffer.Size;
            list.AddRectFilled({30, 10}, {40, 20}, IM_COL32(255, 0, 0, 200));
            // At a factor of 0.5 the later alpha of 200 becomes 100, while the earlier rectangle
            // keeps its 200.
            shape_with_opacity(list, first, c.factor);
            EXPECT_EQ((list.VtxBuffer[first - 1].col >> IM_COL32_A_SHIFT) & 0xFF, c.earlier_alpha) << c.factor;
            EXPECT_EQ((list.VtxBuffer.back().col >> IM_COL32_A_SHIFT) & 0xFF, c.later_alpha) << c.factor;
            EXPECT_EQ(list.VtxBuffer.back().col & 0xFF, 255u) << "straight colours keep their channels";
        });
}

TEST_F(Toolkit, ScrollAreaSticksToTheBottomAndTakesOffsetsFromTheProgram) {
    int rows = 3;
    ScrollAreaOptions options = sticking_list();
    ScrollAreaOutput out;
    const auto draw = [&] {
        gui_.frame([&] {
            out = scroll_area("list", options, [&] {
                list_rows(rows);
            });
        });
    };
    // Several frames, because ImGui knows the content's height only once a frame has drawn it.
    for (int i = 0; i < 3; ++i) draw();
    EXPECT_EQ(out.max_offset_y, 0.0f);
    rows = 40;
    for (int i = 0; i < 3; ++i) draw();
    EXPECT_GT(out.max_offset_y, 0.0f);
    EXPECT_FLOAT_EQ(out.offset_y, out.max_offset_y);
    EXPECT_NEAR(out.visible.w - out.visible.y, 100.0f, 1.0f);

    // A frame whose content grew: the next one lays out at the new end, not a row above it.
    float scroll_in_next = 0, max_in_next = 0;
    rows = 41;
    // This frame still runs with the size measured for 40 rows; it is the one that finds out about
    // the 41st.
    draw();
    gui_.frame([&] {
        scroll_area("list", options, [&] {
            // Read before the rows are drawn, so these are the values this frame is laid out with
            // and not a correction made after it.
            scroll_in_next = ImGui::GetScrollY();
            max_in_next = ImGui::GetScrollMaxY();
            list_rows(rows);
        });
    });
    // The output still holds the frame before, because this frame's result was not stored in it.
    EXPECT_GT(max_in_next, out.max_offset_y);
    EXPECT_FLOAT_EQ(scroll_in_next, max_in_next);

    // Asked for in one frame and then withdrawn, to see whether the area keeps the place by
    // itself.
    options.offset_y = 40.0f;
    draw();
    options.offset_y.reset();
    draw();
    draw();
    EXPECT_FLOAT_EQ(out.offset_y, 40.0f) << "no longer at the bottom, so it stays";
    EXPECT_FLOAT_EQ(out.visible.y, 40.0f);

    options.scroll_to_y = 200.0f;
    draw();
    options.scroll_to_y.reset();
    // Frames of a tenth of a second, long enough for the glide to be under way after two of them
    // and finished after five more.
    gui_.set_delta_time(0.1f);
    draw();
    draw();  // ImGui applies a scroll position in the frame after it is set
    EXPECT_GT(out.offset_y, 40.0f);
    EXPECT_LT(out.offset_y, 200.0f) << "it glides";
    for (int i = 0; i < 5; ++i) draw();
    EXPECT_FLOAT_EQ(out.offset_y, 200.0f);
}

// A window that goes idle after a change must still draw the frame in which
// ImGui takes the new content size and offset.
TEST_F(Toolkit, ScrollAreaAsksForFramesUntilItsContentAndOffsetSettle) {
    int rows = 2;
    ScrollAreaOptions options = sticking_list();
    ScrollAreaOutput out;
    // Whether the frame asked for another.
    const auto draw = [&] {
        // Clears what an earlier frame asked for, so the answer at the end is this frame's.
        gui_.context().take_repaint_request();
        gui_.frame([&] {
            out = scroll_area("list", options, [&] {
                list_rows(rows);
            });
        });
        return gui_.context().take_repaint_request();
    };
    const auto frames_to_settle = [&] {
        // Counts the first quiet frame as well: asking, asking, quiet gives 3. The limit of 10
        // ends the loop when an area keeps asking.
        int frames = 1;
        while (draw() && frames < 10) ++frames;
        return frames;
    };
    frames_to_settle();
    EXPECT_FALSE(draw()) << "a settled area asks for nothing";

    struct Case {
        const char* change;
        int rows;
        // Without a value the area chooses its own offset.
        std::optional<float> offset;
    };
    // The cases run in this order on one area, each starting from where the last one settled: the
    // shrinking case needs the 40 rows before it.
    for (const Case& c : {Case{"the content grew past the view", 40, std::nullopt},
                          Case{"the content shrank below it (a history shorter than its placeholder)", 2, std::nullopt},
                          Case{"the content grew again", 40, std::nullopt},
                          Case{"an offset was set", 40, 60.0f},
                          Case{"the end was asked for each frame", 40, 1e9f}}) {
        rows = c.rows;
        // Stays set while the frames below run, so the last case also shows that an offset
        // repeated in each frame does not keep the area awake.
        options.offset_y = c.offset;
        // The frame that brings the change has to ask for another, or a window that draws on
        // request would stop on the old layout.
        EXPECT_TRUE(draw()) << c.change;
        EXPECT_LE(frames_to_settle(), 3) << c.change;
        EXPECT_FALSE(draw()) << c.change << ": settled";
    }
    // The 1e9 asked for in the last case has been limited to the end of the content.
    EXPECT_FLOAT_EQ(out.offset_y, out.max_offset_y);
    options.offset_y.reset();
    rows = 2;
    frames_to_settle();
    EXPECT_FLOAT_EQ(out.offset_y, 0.0f) << "the short content at the top of its range";
}

// What ImGui's child window leaves behind: the window itself and its parent's cursor.
struct ChildTrace {
    // Compared by address, so two traces are equal only when both calls ended up in the same
    // window.
    ImGuiWindow* window = nullptr;
    std::string name;
    std::array<float, 2> pos, size, parent_cursor;
    bool operator==(const ChildTrace&) const = default;
};
// std::array brings the equality that ChildTrace's defaulted comparison needs.
std::array<float, 2> xy(ImVec2 v) { return {v.x, v.y}; }

TEST_F(Toolkit, AChildWithAKeptNameIsTheWindowImGuisBeginChildMakes) {
    struct Case {
        const char* name;  // none: by id
        ImVec2 size;
    };
    // The sizes cover ImGui's three readings: a positive one is taken as it is, zero fills the
    // room left, and -30 stops 30 points short of the right edge.
    const Case cases[] = {{nullptr, {120, 80}}, {"rows", {120, 80}}, {nullptr, {0, 0}}, {"rows", {-30, 0}}};
    for (const Case& c : cases) {
        const auto traced = [&](auto&& begin) {
            ChildTrace trace;
            gui_.frame([&] {
                // The same start for each call, since position and the filling sizes depend on the
                // parent's cursor.
                ImGui::SetCursorPos({10, 20});
                begin();
                trace.window = ImGui::GetCurrentWindow();
                trace.name = trace.window->Name;
                trace.pos = xy(trace.window->Pos);
                trace.size = xy(trace.window->Size);
                ImGui::EndChild();
                // Read after EndChild, which places the child in the parent as an item and moves
                // its cursor on.
                trace.parent_cursor = xy(ImGui::GetCursorScreenPos());
            });
            return trace;
        };
        const ImGuiID by_id = 0x00ABCDEF;
        const auto imguis = [&] {
            if (c.name) ImGui::BeginChild(c.name, c.size);
            else ImGui::BeginChild(by_id, c.size);
        };
        // One holder for both calls below, so the second runs with the name the first left in it.
        ChildWindowName kept;
        const auto kept_name = [&] {
            if (c.name) begin_child(c.name, c.size);
            else begin_child(kept, by_id, nullptr, c.size, false, 0);
        };
        // ImGui's own call goes first and sets what is expected; it runs once more at the end to
        // show that begin_child left the window as it was.
        const ChildTrace expected = traced(imguis);
        EXPECT_EQ(traced(kept_name), expected) << expected.name;
        EXPECT_EQ(traced(kept_name), expected) << "the kept name, again: " << expected.name;
        EXPECT_EQ(traced(imguis), expected) << expected.name;
    }

    // A kept name follows its parent window.
    ChildWindowName kept;
    std::string names[2];
    gui_.frame([&] {
        begin_child(kept, 7, nullptr, {50, 50}, false, 0);
        names[0] = ImGui::GetCurrentWindow()->Name;
        ImGui::EndChild();
        ImGui::Begin("another parent");
        // Same holder and same id under another parent: a name kept without regard to the parent
        // would lead back to the first window.
        begin_child(kept, 7, nullptr, {50, 50}, false, 0);
        names[1] = ImGui::GetCurrentWindow()->Name;
        ImGui::EndChild();
        ImGui::End();
    });
    // The name is the parent's, a slash and the id as eight hexadecimal digits.
    EXPECT_EQ(names[0], "test/00000007");
    EXPECT_EQ(names[1], "another parent/00000007");
}

TEST_F(Toolkit, TheWheelTakesAScrollAreaAwayFromTheBottomItSticksTo) {
    ScrollAreaOptions options = sticking_list();
    int rows = 40;
    ScrollAreaOutput out;
    bool held = false;
    const auto draw = [&](float wheel) {
        // ImGui sends the wheel to the window under the pointer, so the pointer has to lie inside
        // the list.
        gui_.pointer({20, 50}, false);
        // A positive value scrolls up, towards the start of the content. It is set again before
        // each frame, to 0 when the wheel rests.
        ImGui::GetIO().MouseWheel = wheel;
        gui_.frame([&] {
            out = scroll_area("list", options, [&] {
                // Asked inside the content, where the area being drawn is the list.
                held = scroll_area_holds_end();
                list_rows(rows);
            });
        });
    };
    for (int i = 0; i < 3; ++i) draw(0);
    ASSERT_FLOAT_EQ(out.offset_y, out.max_offset_y);
    EXPECT_TRUE(held) << "its content knows it is held at the end";
    draw(1.0f);
    EXPECT_FALSE(held) << "no longer held once the wheel moved it";
    const float after_wheel = out.offset_y;
    EXPECT_LT(after_wheel, out.max_offset_y - 1.0f) << "the wheel moved it up";
    for (int i = 0; i < 3; ++i) draw(0);
    EXPECT_FLOAT_EQ(out.offset_y, after_wheel) << "nothing pulls it back to the bottom";
    // More rows push the end further away, so an area that still stuck to it would move.
    rows = 45;
    for (int i = 0; i < 3; ++i) draw(0);
    EXPECT_FLOAT_EQ(out.offset_y, after_wheel) << "new rows below do not pull it either";

    // Far more than the distance to the end, where the offset stops. The frame after it gives
    // ImGui time to apply the scroll.
    draw(-50.0f);  // back down to the end
    draw(0);
    rows = 50;
    for (int i = 0; i < 3; ++i) draw(0);
    EXPECT_FLOAT_EQ(out.offset_y, out.max_offset_y) << "back at the bottom, it follows again";
}

TEST_F(Toolkit, FlowRowWrapsItemsThatDoNotFit) {
    std::vector<ImVec2> positions;
    gui_.frame([&] {
        ImGui::BeginChild("narrow", {100, 200});
        FlowRow row(4.0f);
        for (int i = 0; i < 5; ++i) {
            // Comes before the cursor is read, because this call decides whether the item stays in
            // the row or starts a new one.
            row.next(40);
            positions.push_back(ImGui::GetCursorScreenPos());
            ImGui::Dummy({40, 10});
        }
        ImGui::EndChild();
    });
    ASSERT_EQ(positions.size(), 5u);
    EXPECT_FLOAT_EQ(positions[1].y, positions[0].y);
    // An item of 40 and the gap of 4. Two items take 84 of the 100 points, and a third would need
    // 128.
    EXPECT_FLOAT_EQ(positions[1].x, positions[0].x + 44);
    EXPECT_GT(positions[2].y, positions[0].y) << "a third item of 40 does not fit in 100";
    EXPECT_FLOAT_EQ(positions[2].x, positions[0].x);
    EXPECT_FLOAT_EQ(positions[3].y, positions[2].y);
}

TEST_F(Toolkit, TooltipWaitsForTheHoverDelayAndAnimatedValuesMove) {
    gui_.set_delta_time(0.1f);
    gui_.pointer({10, 10}, false);
    std::vector<bool> shown;
    std::vector<float> knob;
    for (int frame = 0; frame < 8; ++frame) {
        gui_.frame([&] {
            const Response r = allocate({50, 50}, Sense::hover, 77);
            shown.push_back(tooltip_text_on_hover(r, "tip"));
            // Switched on from frame 2 over 0.2 seconds, so at 0.1 seconds a frame it is under way
            // in frame 3 and has long arrived by frame 7.
            knob.push_back(animate_bool(78, frame >= 2, 0.2f));
        });
    }
    // Hovered from the first frame; ImGui's clock advances 0.1 s per frame.
    EXPECT_FALSE(shown[3]);
    EXPECT_TRUE(shown[7]);
    EXPECT_EQ(knob[1], 0.0f);
    EXPECT_GT(knob[3], 0.0f);
    EXPECT_LT(knob[3], 1.0f);
    EXPECT_EQ(knob[7], 1.0f);
}

// A press on the target, or a menu that opens while it is hovered, ends its
// tooltip; it stays away while the pointer rests there (past the delay, after
// the release, after the menu closed) and comes back once the pointer left and returned.
TEST_F(Toolkit, ATooltipEndsWhenItsTargetIsPressedOrOpensSomethingUntilThePointerLeaves) {
    const ImVec2 on_target{10, 10}, beside{200, 200};
    gui_.set_delta_time(0.1f);
    // The input of one frame. As it stands by default, the pointer rests on the target with no
    // button down and no menu open.
    struct Frame {
        bool down = false;
        bool menu = false;
        bool beside = false;
    };
    const auto shows = [&](Frame f) {
        gui_.pointer(f.beside ? beside : on_target, f.down);
        bool shown = false;
        gui_.frame([&] {
            const Response r = allocate({50, 50}, Sense::click, 77);
            // Asked before the menu is drawn in the same frame, so the tooltip cannot yet know of
            // a menu that opens in it.
            shown = tooltip_text_on_hover(r, "tip");
            if (f.menu) area("menu", {100, 100}, in(Order::foreground), [] { ImGui::Dummy({40, 40}); });
        });
        return shown;
    };
    const auto rest = [&](int frames, Frame f = {}) {
        bool any = false;
        // The call stands left of the || so that a frame is drawn in each round. The other way
        // round, the first true would end the drawing and the clock would stop.
        for (int i = 0; i < frames; ++i) any = shows(f) || any;
        return any;
    };
    const auto leave_and_return = [&] {
        // One frame away from the target, then eight back on it, 0.8 seconds, which is past the
        // delay.
        shows({.beside = true});
        return rest(8);
    };

    ASSERT_TRUE(rest(8)) << "the tooltip shows after the delay";
    EXPECT_FALSE(shows({.down = true})) << "a press ends it at once";
    EXPECT_FALSE(rest(3, {.down = true})) << "while held";
    EXPECT_FALSE(rest(10)) << "after the release, with the pointer still on the target";
    EXPECT_TRUE(leave_and_return()) << "the pointer left and came back";

    shows({.menu = true});  // the frame the menu opens in learns of it only as its layers are ordered
    EXPECT_FALSE(rest(10, {.menu = true})) << "a menu opened while the target was hovered ends it";
    EXPECT_FALSE(rest(10)) << "and it stays away after the menu closed";
    EXPECT_TRUE(leave_and_return());

    // A tooltip shown at once by a caller that found its target hovered follows the same rule.
    const auto immediate = [&](bool down) {
        gui_.pointer(on_target, down);
        gui_.frame([&] {
            // No delay here, and an id of its own, so what happened to target 77 is not carried
            // over.
            if (allocate({50, 50}, Sense::hover, 79).hovered) tooltip_text("at once");
        });
        // The call's result says nothing here, so ImGui's windows are searched for a tooltip that
        // was drawn in this frame.
        return std::ranges::any_of(ImGui::GetCurrentContext()->Windows, [](const ImGuiWindow* w) {
            return w->Active && (w->Flags & ImGuiWindowFlags_Tooltip);
        });
    };
    gui_.pointer(beside, false);
    // An empty frame with the pointer elsewhere, so the next one counts as a fresh arrival on the
    // target.
    gui_.frame([] {});
    EXPECT_TRUE(immediate(false));
    EXPECT_FALSE(immediate(true));
    EXPECT_FALSE(immediate(false)) << "the immediate tooltip stays away after the press too";
}

TEST_F(Toolkit, ThemeGradientRunsOnAcrossPanelsFromOneCachedTexture) {
    style::Theme theme = style::Theme::from_name("dark");
    const style::Colour black = style::Colour::from_rgb(0, 0, 0), white = style::Colour::from_rgb(255, 255, 255);
    // At 90 degrees it runs from black on the left to white on the right, as the pixels read below
    // show.
    theme.gradient = style::Gradient{{{black, 0.0f}, {white, 1.0f}}, 90.0f};
    auto two_panels = [&] {
        // The foreground list is painted over the windows, so their own backgrounds do not change
        // the colours read back.
        ImDrawList& list = *ImGui::GetForegroundDrawList();
        paint_gradient(list, theme, {0, 0}, {200, 300}, 0.0f);
        paint_gradient(list, theme, {200, 0}, {400, 300}, 8.0f);
    };
    const auto pixels = gui_.frame(two_panels, true);
    const auto textures = gui_.context().textures().num_allocated();
    auto red_at = [&](std::size_t x) { return pixels.pixel(x, 150)[0]; };
    EXPECT_LT(red_at(1), 8);
    // The run spans both panels, 400 points: at 199 it has reached 199 / 400 * 255, about 127.
    // Were it to start again in each panel, the first would already be almost white here.
    EXPECT_NEAR(red_at(199), 127, 6);
    EXPECT_NEAR(red_at(201), 128, 6) << "no seam between the panels";
    EXPECT_GT(red_at(398), 247);
    gui_.frame(two_panels);
    EXPECT_EQ(gui_.context().textures().num_allocated(), textures) << "the texture is built once";
    // Changing the angle calls for a new texture. The count stays the same only if the old one is
    // given back.
    theme.gradient->angle = 0.0f;
    gui_.frame(two_panels);
    EXPECT_EQ(gui_.context().textures().num_allocated(), textures) << "a new gradient replaces the old texture";
}

}  // namespace
}  // namespace kestrava::ui
