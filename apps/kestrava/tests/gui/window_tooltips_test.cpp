// Tooltips under a person's hand in the demo window, in Portuguese, where
// they were seen standing over what they opened: the tooltip of a button that
// opens a pop-up ends with the click and stays away while the pop-up shows
// and the pointer rests on the button.

#include <gtest/gtest.h>

#include <SDL.h>

#include <imgui/imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app.hpp"
#include "i18n/i18n.hpp"
#include "window/window.hpp"
#include "drawn_texts.hpp"
#include "person_walk.hpp"
#include "window_test_support.hpp"

namespace {

using namespace std::chrono_literals;
using kestrava::App;
using kestrava::window::Window;
using window_test::DrawnTexts;

// The pop-up is watched this long of the window's clock: twice the hover delay.
constexpr auto kWatched = 1s;

bool inside(const ImVec4& r, const ImVec4& area) {
    return r.x >= area.x - 1 && r.y >= area.y - 1 && r.z <= area.z + 1 && r.w <= area.w + 1;
}

// The tooltip layers shown in the last frame.
std::vector<ImVec4> shown_tooltips() {
    std::vector<ImVec4> shown;
    for (const ImGuiWindow* w : GImGui->Windows)
        if (w->Active && !w->Hidden && (w->Flags & ImGuiWindowFlags_Tooltip))
            shown.push_back({w->Pos.x, w->Pos.y, w->Pos.x + w->Size.x, w->Pos.y + w->Size.y});
    return shown;
}

// A person rests the pointer on a button until its tooltip shows, clicks it
// and keeps the pointer there while the pop-up it opened shows; the tooltip's
// text must not be drawn in a tooltip or outside the pop-up (whose own title
// may read the same).
class TooltipAfterTheClick {
public:
    TooltipAfterTheClick(std::string tooltip, std::string popup, std::string picture)
        : tooltip_(std::move(tooltip)), popup_(std::move(popup)), picture_(std::move(picture)) {}

    // One frame, once the button is at `target`; false once done or waited too long.
    bool step(Window& window, App& app, const std::vector<DrawnTexts::Drawn>& texts, SDL_Point target) {
        switch (stage_) {
        case Stage::point:
            window_test::person().move_to(target);
            stage_ = Stage::tooltip;
            return true;
        case Stage::tooltip:
            // Drawn, and in sight: a tooltip that appears is measured unseen in its first frame.
            shown_before_ = DrawnTexts::find(texts, tooltip_) && window_test::area_rect("##Tooltip_00") &&
                            window_test::layers_still(window);
            if (!awaits_.until(shown_before_, "the tooltip \"" + tooltip_ + "\"")) return !awaits_.failed();
            window_test::write_png(window, picture_ + "-tooltip.png");
            window_test::person().click(target);
            stage_ = Stage::popup;
            return true;
        case Stage::popup:
            if (!awaits_.until(window_test::area_rect(popup_.c_str()) && window_test::layers_still(window),
                               "the pop-up " + popup_))
                return !awaits_.failed();
            opened_at_ = app.now();
            stage_ = Stage::watch;
            [[fallthrough]];
        case Stage::watch: {
            const auto popup = window_test::area_rect(popup_.c_str());
            if (!popup) {
                ADD_FAILURE() << popup_ << " closed while the pointer rested on its button";
                return false;
            }
            const auto tooltips = shown_tooltips();
            const bool over = std::ranges::any_of(texts, [&](const DrawnTexts::Drawn& drawn) {
                return drawn.text == tooltip_ &&
                       (!inside(drawn.rect, *popup) ||
                        std::ranges::any_of(tooltips, [&](const ImVec4& tip) { return inside(drawn.rect, tip); }));
            });
            if (over) ++drawn_over_;
            ++watched_frames_;
            if (app.now() - *opened_at_ < kWatched) return true;
            window_test::write_png(window, picture_ + ".png");
            return false;
        }
        }
        return false;
    }

    void expect_met() const {
        EXPECT_TRUE(shown_before_) << "resting on the button shows \"" << tooltip_ << "\"";
        EXPECT_GT(watched_frames_, 10) << "the pop-up was watched over frames";
        EXPECT_EQ(drawn_over_, 0) << "\"" << tooltip_ << "\" was drawn in " << drawn_over_ << " of "
                                  << watched_frames_ << " frames while " << popup_ << " showed";
    }

private:
    enum class Stage { point, tooltip, popup, watch };
    std::string tooltip_, popup_, picture_;
    Stage stage_ = Stage::point;
    window_test::Awaits awaits_;
    std::optional<kestrava::MonotonicTime> opened_at_;
    bool shown_before_ = false;
    int drawn_over_ = 0, watched_frames_ = 0;
};

// The composer's "+", its Create Poll row, then the first answer's emoji button.
TEST(WindowTooltips, TheEmojiButtonsTooltipStaysAwayWhileThePickerItOpenedShows) {
    DrawnTexts texts;
    std::optional<TooltipAfterTheClick> check;
    window_test::Awaits awaits;
    enum class Stage { plus, create_poll, dialog, button } stage = Stage::plus;
    std::optional<SDL_Point> emoji_button;
    window_test::run_in_channel("kestrava-tooltip-poll", window_test::kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) {
            kestrava::i18n::set_language("pt-BR");  // after READY, which brings the account's own
            check.emplace(std::string(kestrava::i18n::tr("Add an emoji")), "##poll_emoji", "kestrava-tooltip-poll-emoji");
        }
        const auto drawn = DrawnTexts::take();
        switch (stage) {
        case Stage::plus: {
            const SDL_Point plus = window_test::composer_plus(window);
            if (!awaits.until(plus.x != 0, "the composer's \"+\"")) return !awaits.failed();
            window_test::person().click(plus);
            stage = Stage::create_poll;
            return true;
        }
        case Stage::create_poll: {
            const auto menu = window_test::area_rect("composer_plus_menu");
            const auto* row = DrawnTexts::find(drawn, kestrava::i18n::tr("Create Poll"));
            if (!awaits.until(menu && row && inside(row->rect, *menu) && window_test::layers_still(window),
                              "the \"+\" menu's Create Poll"))
                return !awaits.failed();
            window_test::person().click(window_test::centre_of(row->rect));
            stage = Stage::dialog;
            return true;
        }
        case Stage::dialog: {
            // The first answer's hint: its emoji button 8 + 12 points left of it.
            const std::string hint_text(kestrava::i18n::tr("Type your answer"));
            const auto hint = std::ranges::find(drawn, hint_text, &DrawnTexts::Drawn::text);
            if (!awaits.until(app.conversation_dialogs().poll && hint != drawn.end() && window_test::layers_still(window),
                              "the poll dialog with its answers"))
                return !awaits.failed();
            emoji_button = SDL_Point{static_cast<int>(hint->rect.x - 8 - 12), window_test::centre_of(hint->rect).y};
            stage = Stage::button;
            return true;
        }
        case Stage::button: return check->step(window, app, drawn, *emoji_button);
        }
        return false;
    });
    kestrava::i18n::set_language("");
    ASSERT_TRUE(check);
    check->expect_met();
}

// The channel header's pin: its pop-up's title reads as the tooltip does.
TEST(WindowTooltips, ThePinsButtonsTooltipStaysAwayWhileThePinsPopUpShows) {
    DrawnTexts texts;
    std::optional<TooltipAfterTheClick> check;
    window_test::Awaits awaits;
    std::optional<SDL_Point> pin;
    const ImVec4 header{380, 32, 1280, 80};
    window_test::run_in_channel("kestrava-tooltip-pins", window_test::kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) {
            kestrava::i18n::set_language("pt-BR");
            check.emplace(std::string(kestrava::i18n::tr("Pinned Messages")), "pins_popup", "kestrava-tooltip-pins");
        }
        const auto drawn = DrawnTexts::take();
        if (!pin) {
            const auto* glyph = DrawnTexts::find(drawn, "\uE718");
            if (!awaits.until(glyph && inside(glyph->rect, header), "the header's pin")) return !awaits.failed();
            pin = window_test::centre_of(glyph->rect);
        }
        return check->step(window, app, drawn, *pin);
    });
    kestrava::i18n::set_language("");
    ASSERT_TRUE(check);
    check->expect_met();
}

}  // namespace
