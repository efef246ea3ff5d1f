// The event wizard's footer drawn in headless frames: its buttons keep their
// sizes where the label fits and grow where a translation is longer, so no
// label runs past its button and Cancel stays left of the primary button.
#include <gtest/gtest.h>

#include <date/tz.h>
#include <imgui/imgui.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "i18n/i18n.hpp"
#include "nav/events.hpp"
#include "nav/paint.hpp"
#include "nav/panels.hpp"
#include "nav/tests/nav_fixture.hpp"
#include "ui/palette.hpp"
#include "ui/tests/headless_frames.hpp"
#include "ui/text.hpp"

namespace kestrava::nav {
namespace {

using namespace std::chrono_literals;

struct Span {
    float left = 1e9f, right = -1e9f;
    float width() const { return right - left; }
};

class EventWizardView : public ::testing::Test {
protected:
    EventWizardView() {
        test::add_guild(store_, 5, "S");
        test::add_channel(store_, 5, 60, 0, std::nullopt, discord::model::ChannelType::guild_voice);
        inputs_.clock = Clock{.now = SystemTime{} + 24h * 20000, .zone = date::locate_zone("Etc/UTC"), .hour24 = true};
        inputs_.channels = event_location_channels(store_, Id(5));
        inputs_.can_create = true;
        EventForm form = new_event_form(inputs_.channels, inputs_.clock);
        form.topic = "Game night";
        form.step = WizardStep::review;
        state_.events_popup = EventsPopup{.guild = Id(5), .form = std::move(form), .opened_pass = 0};
    }
    ~EventWizardView() override { i18n::set_language("en-US"); }

    // The footer row is the pop-up's last: the primary button is the lowest
    // shape in the accent, Cancel a shape in its own fill on the same line.
    struct Footer {
        Span primary, cancel;
        float create_label = 0, cancel_label = 0;
    };
    Footer draw() {
        Footer footer;
        std::vector<ImDrawVert> vertices;
        for (int i = 0; i < 3; ++i) {
            vertices.clear();
            frames_.frame("window", [&] {
                const StoreView view = store_.begin_frame();
                const NavFrame frame = test::frame_over(view, palette_, plugins_, Id(5), Id(60));
                NavActions actions;
                draw_events_popup(frame, state_, actions, inputs_);
                footer.create_label = ui::measure(i18n::tr("Create Event"), ui::family_font("bold", 14)).x;
                footer.cancel_label = ui::measure(i18n::tr("Cancel"), ui::family_font("bold", 14)).x;
            }, 1.0f / 60, [&](const ImDrawData& data) {
                for (int l = 0; l < data.CmdListsCount; ++l)
                    vertices.insert(vertices.end(), data.CmdLists[l]->VtxBuffer.begin(), data.CmdLists[l]->VtxBuffer.end());
            });
        }
        float bottom = -1e9f;
        for (const auto& v : vertices)
            if (v.col == col(kFixedAccent)) bottom = std::max(bottom, v.pos.y);
        const float top = bottom - 38;
        for (const auto& v : vertices) {
            if (v.pos.y < top - 0.5f || v.pos.y > bottom + 0.5f) continue;
            if (v.col == col(kFixedAccent)) widen(footer.primary, v.pos.x);
        }
        // Cancel: of the shapes in its fill on that row (runs of the vertex
        // buffer), the rightmost that ends by the primary button's right edge;
        // Back is the leftmost, the frame's edge in a like colour lies further right.
        std::vector<Span> shapes;
        std::optional<std::size_t> last;
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const ImDrawVert& v = vertices[i];
            if (v.col != col(kWarmVeil) || v.pos.y < top - 0.5f || v.pos.y > bottom + 0.5f) continue;
            if (!last || i - *last > 2) shapes.emplace_back();
            last = i;
            widen(shapes.back(), v.pos.x);
        }
        for (const Span& shape : shapes)
            if (shape.right <= footer.primary.right + 0.5f && shape.right > footer.cancel.right) footer.cancel = shape;
        return footer;
    }
    static void widen(Span& span, float x) {
        span.left = std::min(span.left, x);
        span.right = std::max(span.right, x);
    }

    ui::test::HeadlessFrames frames_{{1000, 900}};
    Store store_ = test::store_with_me();
    ui::Palette palette_ = ui::Palette::dark();
    NavPanelState state_;
    NavPlugins plugins_;
    EventsPopupInputs inputs_;
};

TEST_F(EventWizardView, FooterButtonsHoldTheirLabelsInEveryLanguage) {
    struct Case {
        const char* language;
        bool at_least_sizes;  // the label fits the given size: the button keeps it exactly
    } const cases[] = {{"en-US", true}, {"fr", false}, {"hu", false}, {"fi", true}};
    for (const Case& c : cases) {
        i18n::set_language(c.language);
        const Footer footer = draw();
        ASSERT_LT(footer.primary.left, footer.primary.right) << c.language;
        if (c.at_least_sizes) {
            EXPECT_NEAR(footer.primary.width(), 130, 1) << c.language;
        }
        EXPECT_GE(footer.primary.width(), footer.create_label + 20) << c.language;
        EXPECT_GE(footer.cancel.width(), footer.cancel_label + 20) << c.language;
        EXPECT_LE(footer.cancel.right + 8, footer.primary.left + 1) << c.language;
    }
}

}  // namespace
}  // namespace kestrava::nav
