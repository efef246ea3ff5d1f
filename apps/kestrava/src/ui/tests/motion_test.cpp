// Opening and closing animations on synthetic layers.
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include "ui/motion.hpp"

namespace kestrava::ui::motion {
namespace {

// Drives MotionState without a window. Each test passes animate_layers its own clock and a rising
// frame number, so nothing waits for real time. The call moves and fades the given draw lists in
// place, so the tests read the result from the first vertex of the same list. An ImGui context
// must exist because new lists take their shared data from it.
class Motion : public ::testing::Test {
protected:
    Motion() { ImGui::CreateContext(); }
    ~Motion() override { ImGui::DestroyContext(); }

    // A layer of `count` 10 × 10 squares spread over (100, 100)-(200, 200).
    ShapesCopy layer_shapes(std::size_t count) {
        ShapesCopy list(IM_NEW(ImDrawList)(ImGui::GetDrawListSharedData()));
        draw_layer(*list, count);
        return list;
    }
    // The list drawn afresh, as a window's is each frame it is begun.
    static void draw_layer(ImDrawList& list, std::size_t count) {
        // Empties the list and gives it a fresh draw command, which the calls below need. It also
        // undoes any movement or fading that an earlier animate_layers call wrote into the
        // vertices.
        list._ResetForNewFrame();
        list.PushClipRect({0, 0}, {1000, 1000});
        // The first square fills the layer's whole area, so its first corner and alpha show what
        // was done to the layer. The squares after it only raise the shape count.
        list.AddRectFilled({100, 100}, {200, 200}, IM_COL32(255, 255, 255, 255));
        for (std::size_t i = 1; i < count; ++i) list.AddRectFilled({150, 150}, {151, 151}, IM_COL32(255, 0, 0, 255));
    }
    VisibleLayer visible(ImDrawList& shapes, Order order = Order::foreground, std::size_t count = 1) {
        // The area is centred on (150, 150), the fixed point of each zoom checked below. The layer
        // only points to the shapes, so the list must outlive the call it is passed to.
        return {{order, 42}, ImVec4{100, 100, 200, 200}, &shapes, count, {}};
    }
    // This frame's closing pictures, one after another in one list.
    static ShapesCopy painted(const MotionState& state) {
        ShapesCopy out(IM_NEW(ImDrawList)(ImGui::GetDrawListSharedData()));
        out->_ResetForNewFrame();
        // Appended with neutral factors, so the vertices in the result show only what the state
        // itself did to the closing shapes.
        for (const auto& copy : state.closing_copies()) append_transformed(*out, *copy.shapes, 1.0f, {0, 0}, 1.0f);
        return out;
    }
    static ImVec2 first_corner(const ImDrawList& l) { return l.VtxBuffer[0].pos; }
    static unsigned alpha(const ImDrawList& l) { return (l.VtxBuffer[0].col >> IM_COL32_A_SHIFT) & 0xFF; }

    MotionState state_;
    const ImVec4 screen_{0, 0, 1000, 800};
};

TEST_F(Motion, EasingCurves) {
    EXPECT_FLOAT_EQ(quadratic_ease_out(0.5f), 0.75f);
    EXPECT_NEAR(bezier_ease_out(0.0f), 0.0f, 1e-3);
    EXPECT_NEAR(bezier_ease_out(1.0f), 1.0f, 1e-3);
    EXPECT_GT(bezier_ease_out(0.5f), 0.5f);  // an ease-out runs ahead
    EXPECT_LT(bezier_ease_out(0.3f), bezier_ease_out(0.6f));
}

TEST_F(Motion, AMenuZoomsFrom096AndFadesOver014Seconds) {
    auto first = layer_shapes(1);
    // The return value tells whether an animation is still running, and so whether another frame
    // is needed. The first sight of a layer starts its opening at this time.
    ASSERT_FALSE(state_.animate_layers({visible(*first)}, screen_, 10.0, 1) == false);
    EXPECT_NEAR(first_corner(*first).x, 150 - 50 * 0.96f, 0.01) << "scale 0.96 about the centre at the start";
    EXPECT_EQ(alpha(*first), 0u);

    auto middle = layer_shapes(1);
    // 0.07 s is half of 0.14 s, so the progress is 0.5 before easing. The same eased value drives
    // both the scale, from 0.96 to 1, and the alpha.
    EXPECT_TRUE(state_.animate_layers({visible(*middle)}, screen_, 10.07, 2));
    const float e = bezier_ease_out(0.5f);
    const float scale = 0.96f + 0.04f * e;
    EXPECT_NEAR(first_corner(*middle).x, 150 - 50 * scale, 0.01);
    EXPECT_NEAR(alpha(*middle), 255 * e, 1.0);

    auto done = layer_shapes(1);
    // When the time is up the shapes are left exactly as drawn, so the corner is back at 100 and
    // nothing asks for another frame.
    EXPECT_FALSE(state_.animate_layers({visible(*done)}, screen_, 10.14, 3));
    EXPECT_FLOAT_EQ(first_corner(*done).x, 100.0f);
    EXPECT_EQ(alpha(*done), 255u);
}

TEST_F(Motion, EffectsAndDurationsByKind) {
    auto tooltip = layer_shapes(1);
    state_.animate_layers({visible(*tooltip, Order::tooltip)}, screen_, 0.0, 1);
    auto tooltip_later = layer_shapes(1);
    // A menu would still be opening at 0.10 s, so the false here shows that the duration depends
    // on the layer's order.
    EXPECT_FALSE(state_.animate_layers({visible(*tooltip_later, Order::tooltip)}, screen_, 0.10, 2))
        << "a tooltip opens in 0.10 s";

    MotionState slide;
    // Kind 1 starts at the given offset and moves to its place: 100 - 10 = 90. The request has to
    // come before the call in which the layer first appears.
    slide.request({Order::foreground, 42}, {1, {0, -10}, 0});
    auto sliding = layer_shapes(1);
    slide.animate_layers({visible(*sliding)}, screen_, 0.0, 1);
    EXPECT_NEAR(first_corner(*sliding).y, 90.0f, 0.01) << "starts 10 points above";
    EXPECT_FLOAT_EQ(first_corner(*sliding).x, 100.0f) << "no zoom";
    EXPECT_EQ(alpha(*sliding), 255u) << "never fades";

    MotionState modal;
    auto full = layer_shapes(1);
    VisibleLayer whole = visible(*full);
    // A layer without an area has no centre to zoom about, so only its alpha changes.
    whole.area_rect.reset();
    modal.animate_layers({whole}, screen_, 0.0, 1);
    EXPECT_FLOAT_EQ(first_corner(*full).x, 100.0f) << "a modal over the window only fades";
    EXPECT_EQ(alpha(*full), 0u);

    MotionState none;
    none.request({Order::foreground, 42}, {3, {0, 0}, 0});
    auto still = layer_shapes(1);
    EXPECT_FALSE(none.animate_layers({visible(*still)}, screen_, 0.0, 1));
    // Kind 3 turns the animation off, and the layer is not tracked at all.
    EXPECT_EQ(none.layer_count(), 0u);
}

TEST_F(Motion, ANewKeyRestartsTheAnimation) {
    for (int pass = 1; pass <= 2; ++pass) {
        // The last field is the key. The request is repeated with the same key in each frame, so
        // the second pass at 1.0 finds the opening long finished.
        state_.request({Order::foreground, 42}, {0, {0, 0}, 7});
        auto shapes = layer_shapes(1);
        state_.animate_layers({visible(*shapes)}, screen_, pass == 1 ? 0.0 : 1.0, pass);
        state_.end_frame();
    }
    state_.request({Order::foreground, 42}, {0, {0, 0}, 8});
    auto shapes = layer_shapes(1);
    // The clock has not moved since the last pass, so only the change of key from 7 to 8 can bring
    // alpha back to 0. With the same key it would be 255.
    EXPECT_TRUE(state_.animate_layers({visible(*shapes)}, screen_, 1.0, 3));
    EXPECT_EQ(alpha(*shapes), 0u);
}

TEST_F(Motion, VanishedLayersCloseUnlessTheyWereTooLarge) {
    auto small = layer_shapes(1);
    state_.animate_layers({visible(*small)}, screen_, 0.0, 1);
    ShapesCopy target;
    // The layer is missing from this frame's list, which starts its closing at 1.0. Nobody draws
    // it any more, so the state paints the shapes it kept.
    EXPECT_TRUE(state_.animate_layers({}, screen_, 1.0, 2));
    target = painted(state_);
    EXPECT_EQ(state_.closing_count(), 1u);
    EXPECT_FALSE(target->VtxBuffer.empty()) << "the last picture is painted at full size at first";
    EXPECT_EQ(alpha(*target), 255u);
    EXPECT_FALSE(state_.animate_layers({}, screen_, 1.10, 3)) << "ends after 0.10 s";
    target = painted(state_);
    EXPECT_EQ(state_.closing_count(), 0u);

    MotionState big;
    auto large = layer_shapes(5000);
    // The shape count is passed along with the layer, and a layer this large is let go without a
    // copy of its shapes.
    big.animate_layers({visible(*large, Order::foreground, 5000)}, screen_, 0.0, 1);
    big.animate_layers({}, screen_, 1.0, 2);
    EXPECT_EQ(big.closing_count(), 0u) << "5,000 shapes get no closing copy";

    auto again = layer_shapes(1);
    state_.animate_layers({visible(*again)}, screen_, 2.0, 4);
    state_.animate_layers({}, screen_, 3.0, 5);
    ASSERT_EQ(state_.closing_count(), 1u);
    auto back = layer_shapes(1);
    // 0.05 s into a closing of 0.10 s the layer is back. Keeping the closing picture would show it
    // twice.
    state_.animate_layers({visible(*back)}, screen_, 3.05, 6);
    EXPECT_EQ(state_.closing_count(), 0u) << "drawn again: its closing animation is dropped";
    state_.clear();
    EXPECT_EQ(state_.layer_count(), 0u);
}

// A layer that stood still in its last frame fades out with that frame's
// shapes, whether they were taken before its list was drawn into again (the
// window begun but showing nothing) or are still in the list.
TEST_F(Motion, AStillLayerClosesWithItsLastFramesShapes) {
    for (const bool taken : {true, false}) {
        MotionState state;
        auto list = layer_shapes(1);
        state.animate_layers({visible(*list)}, screen_, 0.0, 1);  // opening
        draw_layer(*list, 3);
        // At 1.0 the opening is over, so the layer is passed with its shapes unmoved.
        state.animate_layers({visible(*list, Order::foreground, 3)}, screen_, 1.0, 2);  // still
        if (taken) {
            // The shapes must be taken before the list is drawn into again. If the state still
            // looked at the list, it would paint the two squares of the next line, 12 vertices
            // instead of 18.
            state.take_held_shapes();
            draw_layer(*list, 2);
        }
        ShapesCopy target;
        EXPECT_TRUE(state.animate_layers({}, screen_, 2.0, 3));
        target = painted(state);
        // ImGui stores a square as 4 vertices and 6 indices. The painted list has one vertex for
        // each index, which makes 18 for three squares.
        EXPECT_EQ(target->VtxBuffer.Size, 3 * 6) << "three squares of six corners; taken " << taken;
    }
}

// A layer's child regions (a menu's rows) open and close with it: moved and
// faded as its own shapes are, and painted with them as it fades out, whether
// it moved or stood still in its last frame.
TEST_F(Motion, ChildRegionsMoveFadeAndCloseWithTheirLayer) {
    for (const bool still : {false, true}) {
        MotionState state;
        auto own = layer_shapes(1), rows = layer_shapes(1);
        // The count of 2 covers the layer's own square and the one in its child region.
        VisibleLayer layer = visible(*own, Order::foreground, 2);
        layer.inner = {rows.get()};
        state.animate_layers({layer}, screen_, 0.0, 1);
        EXPECT_NEAR(first_corner(*rows).x, 150 - 50 * 0.96f, 0.01) << "zoomed with its layer";
        EXPECT_EQ(alpha(*rows), 0u) << "faded with its layer";
        if (still) {
            // The opening frame left both lists zoomed and at alpha 0, so they are drawn afresh.
            // The layer points to the same lists and needs no change.
            draw_layer(*own, 1);
            draw_layer(*rows, 1);
            state.animate_layers({layer}, screen_, 1.0, 2);
            state.take_held_shapes();
        }
        ShapesCopy target;
        EXPECT_TRUE(state.animate_layers({}, screen_, 2.0, 3));
        target = painted(state);
        EXPECT_EQ(target->VtxBuffer.Size, 2 * 6) << "its square and its rows' square; still " << still;
    }
}

// A menu that closes as a dialog's dim opens goes at once; one that closes
// under a dim that was already open fades out as usual.
TEST_F(Motion, LayersVanishingAsAScreenCoverOpensCloseAtOnce) {
    auto menu = layer_shapes(1);
    auto dim = layer_shapes(1);
    const VisibleLayer cover{{Order::foreground, 7}, std::nullopt, dim.get(), 1, {}};
    state_.animate_layers({visible(*menu)}, screen_, 0.0, 1);
    // The menu vanishes in the very call in which the cover first appears, and that coincidence is
    // what skips its closing.
    state_.animate_layers({cover}, screen_, 1.0, 2);
    EXPECT_EQ(state_.closing_count(), 0u) << "the dim opened in the frame the menu vanished";

    state_.animate_layers({cover, visible(*menu)}, screen_, 2.0, 3);
    state_.animate_layers({cover}, screen_, 3.0, 4);
    EXPECT_EQ(state_.closing_count(), 1u) << "the dim was there before";
}

// A closing picture keeps its layer's place: above the layer it lay on, so
// what lay above it (a tooltip) stays above; a submenu closing with its menu
// lies on the menu's picture.
TEST_F(Motion, AClosingPictureLiesWhereItsLayerLay) {
    auto panel = layer_shapes(1), menu = layer_shapes(1), submenu = layer_shapes(1), tip = layer_shapes(1);
    const auto layer = [&](ImDrawList& shapes, Order order, Id id) {
        return VisibleLayer{{order, id}, ImVec4{100, 100, 200, 200}, &shapes, 1, {}};
    };
    // The layers are listed from bottom to top, and that order decides what each one lay on.
    state_.animate_layers({layer(*panel, Order::middle, 1), layer(*menu, Order::foreground, 2),
                           layer(*submenu, Order::foreground, 3), layer(*tip, Order::tooltip, 4)},
                          screen_, 0.0, 1);
    state_.animate_layers({layer(*panel, Order::middle, 1), layer(*tip, Order::tooltip, 4)}, screen_, 1.0, 2);
    const auto copies = state_.closing_copies();
    ASSERT_EQ(copies.size(), 2u);
    for (const auto& copy : copies) {
        ASSERT_TRUE(copy.above);
        ASSERT_FALSE(copy.shapes->VtxBuffer.empty());
        // The submenu refers to the menu although the menu has vanished too, so the closing
        // pictures keep their order among themselves.
        if (copy.layer.id == 2) EXPECT_EQ(*copy.above, (LayerId{Order::middle, 1})) << "the menu lay on the panel";
        else EXPECT_EQ(*copy.above, (LayerId{Order::foreground, 2})) << "the submenu lay on the menu";
    }
}

TEST_F(Motion, ZoomClosingOfKind2AndClockReset) {
    // Kind 2 is requested only while the layer is shown. Its closing later relies on the state
    // remembering the kind, as a vanished layer makes no more requests.
    state_.request({Order::foreground, 42}, {2, {0, 0}, 0});
    auto shapes = layer_shapes(1);
    state_.animate_layers({visible(*shapes)}, screen_, 5.0, 1);
    state_.end_frame();
    ShapesCopy target;
    state_.animate_layers({}, screen_, 6.0, 2);  // vanished at 6.0
    // 5.5 lies before the closing began at 6.0. The picture waits unchanged instead of running
    // with negative progress or ending early.
    EXPECT_TRUE(state_.animate_layers({}, screen_, 5.5, 3)) << "a clock before the start";
    target = painted(state_);
    EXPECT_FLOAT_EQ(first_corner(*target).x, 100.0f) << "painted unchanged";
    EXPECT_TRUE(state_.animate_layers({}, screen_, 6.1, 4));
    target = painted(state_);
    const float e = quadratic_ease_out(0.5f);
    // 0.1 s is half of this kind's 0.2 s. Eased, that is 0.75, so the scale is 1 - 0.3 × 0.75 =
    // 0.775 and the corner lies at 150 - 38.75 = 111.25.
    EXPECT_NEAR(first_corner(*target).x, 150 - 50 * (1 - 0.3f * e), 0.01);
    EXPECT_FALSE(state_.animate_layers({}, screen_, 6.2, 5));
}

}  // namespace
}  // namespace kestrava::ui::motion
