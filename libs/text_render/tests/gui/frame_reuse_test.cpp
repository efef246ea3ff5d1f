/*
 * Compares pixels read back from a real OpenGL framebuffer to check when a frame is painted,
 * painted in part or left alone, and that each way shows the right picture. A Scene builds the
 * frame, FrameReuse decides what to do with it, and Painter draws it and reads the screen. Magenta
 * painted beforehand shows which pixels were not drawn. A whole painting, made straight through
 * the painter or by a new FrameReuse, serves as the reference. FrameReuse carries state from one
 * draw to the next, so the order of draws within a test matters.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <functional>
#include <optional>
#include <string>

#include "text_render/gl/frame_reuse.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/gl/painter.hpp"
#include "text_render/paint/texture_atlas.hpp"
#include "text_render/tests/gui/gl_context.hpp"

namespace {

using ondrel::Color32;
using ondrel::TextureId;
using ondrel::image::ColorImage;
using ondrel::image::ImageDelta;
using ondrel_gl::frame_reuse::Backdrop;
using ondrel_gl::frame_reuse::Drawn;
using ondrel_gl::frame_reuse::FrameReuse;
using ondrel_gl::painter::Painter;
using Pixel = std::array<std::uint8_t, 4>;

constexpr std::size_t kAtlasWidth = 1024, kAtlasHeight = 32;
constexpr TextureId kReusedPicture = TextureId::user(5);
const ondrel::Rect kWholeScreen{{0, 0}, {64, 64}};
// Both corners are the centre of texel (0, 0), so the rectangle has no area and each vertex of a
// fill samples the same texel: u is 0.5 / 1024 and v is 0.5 / 32. The atlas made in SetUp must
// have these sizes.
const ondrel::Rect kSolidTexel{{0.5f / kAtlasWidth, 0.5f / kAtlasHeight}, {0.5f / kAtlasWidth, 0.5f / kAtlasHeight}};

ImageDelta solid_picture(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    ColorImage image;
    image.size = {2, 2};
    for (int i = 0; i < 4; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, 255});
    return ImageDelta{image, {}, std::nullopt};
}

ondrel::PaintCallback callback_of(const ondrel_gl::CallbackFn& fn) {
    // The shared pointer has an empty owner and carries only the address, so it neither keeps `fn`
    // alive nor deletes it: `fn` must outlive each primitive made here.
    return {kWholeScreen, std::shared_ptr<const ondrel_gl::CallbackFn>(std::shared_ptr<void>(), &fn)};
}

// A frame as the window builds one: a backdrop, the grey-text switch, a red
// fill from the atlas's solid texel, a quad showing a picture texture and a
// copy of it (drawn as a rectangle: not a video picture).
struct Scene {
    std::array<std::uint32_t, 2> size{64, 64};
    float pixels_per_point = 1.0f;
    std::vector<Backdrop> backdrops{{{40, 0, 24, 8}, {0, 0, 1, 1}}};
    std::vector<ondrel::ClippedPrimitive> primitives;
    ondrel::textures::TexturesDelta delta;

    // The tests reach primitives by index: 0 is the callback, 1 the red fill, 2 the picture mesh
    // and 3 the picture copy. Reordering them breaks mesh(1) and primitives[3] below.
    Scene() {
        primitives.push_back({kWholeScreen, callback_of(ondrel_gl::imgui_bridge::grayscale_text_callback(true))});
        ondrel::mesh::Mesh fill;
        fill.add_rect_with_uv({{4, 4}, {14, 14}}, kSolidTexel, Color32{255, 0, 0, 255});
        primitives.push_back({kWholeScreen, std::move(fill)});
        ondrel::mesh::Mesh picture;
        picture.texture_id = kReusedPicture;
        picture.add_rect_with_uv({{20, 20}, {30, 30}}, {{0, 0}, {1, 1}}, Color32::white());
        primitives.push_back({kWholeScreen, std::move(picture)});
        primitives.push_back({kWholeScreen, ondrel::PictureCopy{kReusedPicture, {{40, 40}, {48, 48}}, {{0, 0}, {1, 1}}}});
    }
    ondrel::mesh::Mesh& mesh(std::size_t i) { return std::get<ondrel::mesh::Mesh>(primitives[i].primitive); }
    // The frame gets its own primitives and backdrops, so a test can empty or recolour the frame's
    // while the scene keeps its own.
    ondrel_gl::frame_reuse::Frame frame() const {
        return {size, pixels_per_point, {0, 0, 0, 1}, backdrops, primitives, delta};
    }
};

class FrameReuseTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto created = Painter::create("", std::nullopt, false);
        ASSERT_TRUE(created) << created.error();
        painter_ = std::move(*created);
        ondrel::texture_atlas::TextureAtlas atlas(kAtlasWidth, kAtlasHeight);
        ASSERT_TRUE(painter_->set_texture(TextureId::font_atlas(), *atlas.take_delta()));
        ASSERT_TRUE(painter_->set_texture(kReusedPicture, solid_picture(0, 255, 0)));
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, when there may be no
        // painter yet.
        if (painter_) painter_->destroy();
    }
    // A fresh start: nothing kept and the picture green again.
    void start_again() {
        // A new object also drops the set_framebuffer_kept(true) of an earlier pass, and the
        // upload undoes a change that set the picture on the painter.
        reuse_ = std::make_unique<FrameReuse>();
        ASSERT_TRUE(painter_->set_texture(kReusedPicture, solid_picture(0, 255, 0)));
    }

    // Draws the scene over a screen scribbled magenta first, as a swapped back
    // buffer may hold anything.
    Drawn draw(const Scene& scene) {
        painter_->clear(gl_.size(), {1, 0, 1, 1});
        const auto drawn = reuse_->draw(*painter_, scene.frame());
        EXPECT_TRUE(drawn) << drawn.error();
        // A failed draw is reported above and then counts as painted, so the test goes on to its
        // pixel checks.
        return drawn.value_or(Drawn::painted);
    }
    ColorImage screen(const Scene& scene) const { return painter_->read_screen_rgba(scene.size); }

    // Declared first so that it is built before the painter and destroyed after it, as the
    // painter's GL calls need the context.
    text_test::GlContext gl_{64, 64};
    std::unique_ptr<Painter> painter_;
    std::unique_ptr<FrameReuse> reuse_ = std::make_unique<FrameReuse>();
};

TEST_F(FrameReuseTest, AnUnchangedFrameDrawsNothingAndIsPaintedAgainOnlyToBeRead) {
    const Scene scene;
    painter_->clear(gl_.size(), {0, 0, 0, 1});
    for (const auto& backdrop : scene.backdrops) painter_->clear_rect(gl_.size(), backdrop.rect_px, backdrop.colour);
    ASSERT_TRUE(painter_->paint_primitives(gl_.size(), 1.0f, scene.primitives));
    const auto painted_straight = screen(scene);
    // (8, 8) lies in the fill from 4 to 14, (25, 25) in the picture from 20 to 30, and (50, 4) in
    // the backdrop, which covers columns 40 to 63 and rows 0 to 7.
    EXPECT_EQ(painted_straight.pixel(8, 8), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(painted_straight.pixel(25, 25), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(painted_straight.pixel(50, 4), (Pixel{0, 0, 255, 255}));

    EXPECT_EQ(draw(scene), Drawn::painted);
    EXPECT_EQ(screen(scene).rgba, painted_straight.rgba);

    EXPECT_EQ(draw(scene), Drawn::unchanged);
    EXPECT_EQ(reuse_->reused_frames(), 1u);
    EXPECT_EQ(reuse_->painted_frames(), 1u);
    EXPECT_EQ(screen(scene).pixel(8, 8), (Pixel{255, 0, 255, 255})) << "nothing drawn over the scribble";
    ASSERT_TRUE(reuse_->paint_last(*painter_));
    EXPECT_EQ(screen(scene).rgba, painted_straight.rgba);

    reuse_->forget();
    EXPECT_EQ(draw(scene), Drawn::painted);
    EXPECT_EQ(screen(scene).rgba, painted_straight.rgba);
    EXPECT_FALSE(FrameReuse().paint_last(*painter_)) << "nothing kept to paint";
}

void paint_yellow(const ondrel::PaintCallbackInfo&, Painter&) {
    // glClear keeps to the scissor box but ignores the viewport, so the scissor in force during
    // the callback limits the yellow.
    glClearColor(1, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}
// Lives at namespace scope because callback_of keeps only its address.
const ondrel_gl::CallbackFn kForeignCallback = paint_yellow;

struct Change {
    std::string name;
    std::function<void(Scene&, Painter&)> apply;
    std::array<std::size_t, 2> at;  // where the change shows
    Pixel shows;
    // The blended vertex colour needs this: pixel (13, 13) has its centre at (13.5, 13.5), half a
    // point inside the corner at (14, 14), so a little red from the other corners mixes into the
    // blue. Zero asks for an exact match.
    int tolerance = 0;  // in each channel
    bool reusable_after = true;
};

TEST_F(FrameReuseTest, AnyChangeIsPaintedAnewAndShows) {
    // One entry sets the picture straight on the painter, so comparing scenes alone would not
    // notice it. At two pixels per point the picture from 20 to 30 covers pixels 40 to 60, which
    // is why (50, 50) turns green.
    const std::vector<Change> changes{
        // The fill's last corner, at (14, 14), turns blue.
        {"vertex colour", [](Scene& s, Painter&) { s.mesh(1).vertices[3].color = Color32{0, 0, 255, 255}; }, {13, 13},
         {0, 0, 255, 255}, 40},
        {"picture pixels, same id, in the delta",
         [](Scene& s, Painter&) { s.delta.set.emplace_back(kReusedPicture, solid_picture(255, 255, 255)); }, {25, 25},
         {255, 255, 255, 255}},
        {"picture pixels, same id, set on the painter",
         [](Scene&, Painter& p) { ASSERT_TRUE(p.set_texture(kReusedPicture, solid_picture(255, 0, 255))); }, {25, 25},
         {255, 0, 255, 255}},
        {"picture copy's place",
         [](Scene& s, Painter&) { std::get<ondrel::PictureCopy>(s.primitives[3].primitive).rect = {{40, 20}, {48, 28}}; },
         {44, 24}, {0, 255, 0, 255}},
        {"clip rectangle", [](Scene& s, Painter&) { s.primitives[1].clip_rect = {{0, 0}, {6, 64}}; }, {8, 8},
         {0, 0, 0, 255}},
        {"backdrop colour", [](Scene& s, Painter&) { s.backdrops[0].colour = {1, 1, 1, 1}; }, {50, 4},
         {255, 255, 255, 255}},
        {"pixels per point", [](Scene& s, Painter&) { s.pixels_per_point = 2.0f; }, {50, 50}, {0, 255, 0, 255}},
        {"screen size", [](Scene& s, Painter&) { s.size = {32, 32}; }, {25, 25}, {0, 255, 0, 255}},
        {"foreign paint callback",
         [](Scene& s, Painter&) {
             s.primitives.insert(s.primitives.begin() + 1, {{{0, 40}, {64, 64}}, callback_of(kForeignCallback)});
         },
         {5, 50}, {255, 255, 0, 255}, 0, false},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        start_again();
        Scene scene;
        // Two draws set the starting point: the first is painted and kept, the second proves that
        // the scene counts as unchanged before the change is applied.
        draw(scene);
        EXPECT_EQ(draw(scene), Drawn::unchanged);
        scene.delta = {};

        change.apply(scene, *painter_);
        if (draw(scene) != Drawn::painted) {
            ADD_FAILURE() << "the change was not painted";
            continue;
        }
        const auto changed = screen(scene);
        const auto shown = changed.pixel(change.at[0], change.at[1]);
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(shown[c], change.shows[c], change.tolerance) << "channel " << c;

        // The upload belonged to the frame just drawn. With the delta emptied, the next draw
        // repeats that frame, which is what the next check needs.
        scene.delta = {};
        EXPECT_EQ(draw(scene), change.reusable_after ? Drawn::unchanged : Drawn::painted);
        if (change.reusable_after) {
            ASSERT_TRUE(reuse_->paint_last(*painter_));
            EXPECT_EQ(screen(scene).rgba, changed.rgba) << "the frame kept is the changed one";
        } else {
            EXPECT_FALSE(reuse_->paint_last(*painter_)) << "a foreign callback's frame is not kept";
        }
    }
}

// Red fills on the atlas's solid texel, one mesh.
ondrel::mesh::Mesh fills(std::initializer_list<ondrel::Rect> rects) {
    ondrel::mesh::Mesh mesh;
    // Each rectangle adds its four vertices in the order given, so one put in the middle shifts
    // those after it: `last` starts at vertex 4 behind one rectangle and at vertex 8 behind two.
    for (const auto& rect : rects) mesh.add_rect_with_uv(rect, kSolidTexel, Color32{255, 0, 0, 255});
    return mesh;
}

// With the framebuffer still holding the last frame, a frame that changed in
// a small part is painted there alone, and the screen then holds what painting
// it whole gives; a change it cannot place is painted whole.
TEST_F(FrameReuseTest, ASmallChangeIsPaintedThereAloneWithTheSamePixels) {
    const ondrel::Rect first{{4, 4}, {14, 14}}, last{{4, 30}, {10, 36}};
    struct PartChange {
        std::string name;
        std::function<void(Scene&)> apply;
        // In pixels, as x, y, width and height, reaching one pixel past the change on each side:
        // the fill from 4 to 14 gives 3, 3, 12, 12. A moved copy takes in both places: rows 20 to
        // 28 and 40 to 48 give y 19 and height 30.
        std::optional<ondrel_gl::frame_reuse::PixelRect> part;  // none: painted whole
    };
    const PartChange changes[] = {
        {"a vertex's colour", [](Scene& s) { s.mesh(1).vertices[0].color = Color32{0, 0, 255, 255}; },
         ondrel_gl::frame_reuse::PixelRect{3, 3, 12, 12}},
        // As a typed letter: the later quads' vertices move up by four.
        {"a quad in the middle of a mesh", [&](Scene& s) { s.mesh(1) = fills({first, {{16, 4}, {20, 10}}, last}); },
         ondrel_gl::frame_reuse::PixelRect{15, 3, 6, 8}},
        {"a quad taken away", [&](Scene& s) { s.mesh(1) = fills({last}); }, ondrel_gl::frame_reuse::PixelRect{3, 3, 12, 12}},
        // The part takes in some of the backdrop, which it paints again there.
        {"a quad on the backdrop", [&](Scene& s) { s.mesh(1) = fills({first, {{44, 2}, {48, 6}}, last}); },
         ondrel_gl::frame_reuse::PixelRect{43, 1, 6, 6}},
        {"a picture copy moved",
         [](Scene& s) { std::get<ondrel::PictureCopy>(s.primitives[3].primitive).rect = {{40, 20}, {48, 28}}; },
         ondrel_gl::frame_reuse::PixelRect{39, 19, 10, 30}},
        {"a primitive more", [&](Scene& s) { s.primitives.push_back({kWholeScreen, fills({{{50, 10}, {52, 12}}})}); },
         std::nullopt},
        {"most of the screen", [&](Scene& s) { s.mesh(1) = fills({{{0, 0}, {64, 40}}, last}); }, std::nullopt},
    };
    const ondrel_gl::frame_reuse::PixelRect kScribbled{60, 60, 4, 4};  // outside every part
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        start_again();
        Scene scene;
        scene.mesh(1) = fills({first, last});
        draw(scene);
        // Tells FrameReuse that the framebuffer still shows the last frame, which painting only a
        // part of it relies on.
        reuse_->set_framebuffer_kept(true);
        Scene changed = scene;
        change.apply(changed);
        // A partial painting must leave this block magenta, while a whole one covers it.
        painter_->clear_rect(gl_.size(), kScribbled, {1, 0, 1, 1});
        // Called directly, as the draw() helper would first paint the whole screen magenta and
        // destroy the kept frame.
        const auto drawn = reuse_->draw(*painter_, changed.frame());
        ASSERT_TRUE(drawn) << drawn.error();
        EXPECT_EQ(*drawn, Drawn::painted);
        EXPECT_EQ(reuse_->last_change(), change.part);
        EXPECT_EQ(reuse_->painted_in_part(), change.part.has_value());
        auto in_part = screen(changed);

        start_again();
        draw(changed);
        const auto whole = screen(changed);
        if (change.part) {
            EXPECT_EQ(in_part.pixel(61, 61), (Pixel{255, 0, 255, 255})) << "nothing painted outside the part";
            // The scribbled block is the one expected difference, so it is taken from the whole
            // painting before the comparison. With four bytes a pixel and 64 pixels a row, (60,
            // 60) starts at byte (60 × 64 + 60) × 4 = 15600.
            for (std::size_t y = 60; y < 64; ++y)
                for (std::size_t x = 60; x < 64; ++x)
                    for (std::size_t c = 0; c < 4; ++c) in_part.rgba[(y * 64 + x) * 4 + c] = whole.rgba[(y * 64 + x) * 4 + c];
        }
        EXPECT_EQ(in_part.rgba, whole.rgba);
    }
}

// A frame known to repeat the last painted frame's primitives is compared
// and painted with those: unchanged when nothing else changed, painted whole
// when its backdrop did; there is nothing to repeat before a painted frame or
// after a foreign callback's.
TEST_F(FrameReuseTest, AFrameRepeatingTheLastPrimitivesPaintsThoseKept) {
    Scene scene;
    ondrel_gl::frame_reuse::Frame repeat = scene.frame();
    // Emptied, so the primitives drawn below can only be those FrameReuse kept.
    repeat.primitives.clear();
    EXPECT_FALSE(reuse_->holds_primitives());
    EXPECT_FALSE(reuse_->draw_with_last_primitives(*painter_, repeat)) << "nothing painted yet";

    EXPECT_EQ(draw(scene), Drawn::painted);
    const auto painted = screen(scene);
    ASSERT_TRUE(reuse_->holds_primitives());
    painter_->clear(gl_.size(), {1, 0, 1, 1});
    EXPECT_EQ(reuse_->draw_with_last_primitives(*painter_, repeat), Drawn::unchanged);
    EXPECT_EQ(screen(scene).pixel(8, 8), (Pixel{255, 0, 255, 255})) << "nothing drawn over the scribble";

    repeat.backdrops[0].colour = {1, 1, 1, 1};
    painter_->clear(gl_.size(), {1, 0, 1, 1});
    EXPECT_EQ(reuse_->draw_with_last_primitives(*painter_, repeat), Drawn::painted);
    const auto repainted = screen(scene);
    EXPECT_EQ(repainted.pixel(50, 4), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(repainted.pixel(8, 8), painted.pixel(8, 8));
    EXPECT_EQ(repainted.pixel(25, 25), painted.pixel(25, 25));
    ASSERT_TRUE(reuse_->paint_last(*painter_));
    EXPECT_EQ(screen(scene).rgba, repainted.rgba) << "the primitives stay kept";

    // A frame with a foreign callback is painted but its primitives are not held, and the earlier
    // ones cannot be repeated after it either.
    scene.primitives.insert(scene.primitives.begin() + 1, {{{0, 40}, {64, 64}}, callback_of(kForeignCallback)});
    EXPECT_EQ(draw(scene), Drawn::painted);
    EXPECT_FALSE(reuse_->holds_primitives());
    EXPECT_FALSE(reuse_->draw_with_last_primitives(*painter_, repeat));
}

}  // namespace
