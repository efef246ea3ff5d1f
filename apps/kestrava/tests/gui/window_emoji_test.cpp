// Emoji with no way to fetch their pictures (the picture host unreachable):
// a message with 🦀, its reaction, a shortcode pop-up row, the channel names
// and the picker's first section draw their emoji from the colour emoji font.
// Pictures land in the working directory (the build folder).

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "app/app.hpp"
#include "app/expression_host.hpp"
#include "media/net_images.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using namespace std::chrono_literals;
using kestrava::App;
using kestrava::Id;
using kestrava::ui::expression::PickerTab;
using kestrava::window::Window;

using window_test::kGeneral;

using window_test::area_rect;

// Pixels of a square around (x, y) (points at scale 1) that are clearly coloured,
// as an emoji is and a grey placeholder or text is not.
int coloured_pixels(const ondrel::image::ColorImage& image, float x, float y, int half) {
    int count = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            const int w = static_cast<int>(image.width()), h = static_cast<int>(image.height());
            const auto px = static_cast<std::size_t>(std::clamp(static_cast<int>(x) + dx, 0, w - 1));
            const auto py = static_cast<std::size_t>(std::clamp(static_cast<int>(y) + dy, 0, h - 1));
            const auto p = image.pixel(px, py);
            const int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
            count += high - low > 70;
        }
    return count;
}

// A message from someone else with 🦀 in its text and a 🦀 reaction.
void add_crab_message(App& app) {
    auto& list = app.store().messages[kGeneral].messages;
    discord::model::Message crab;
    crab.id = Id(list.back().id.get() + (1ull << 22) * 30'000);
    crab.channel_id = kGeneral;
    crab.author = list.back().author;
    crab.content = "Look what washed up on the beach \U0001F980 isn't it lovely";
    crab.timestamp = list.back().timestamp;
    discord::model::Reaction reaction;
    reaction.count = 3;
    reaction.emoji = discord::model::ReactionEmoji::unicode("\U0001F980");
    crab.reactions.push_back(reaction);
    app.store().push_message(std::move(crab));
}

TEST(WindowEmoji, WithNoPictureHostEmojiAreDrawnFromTheColourEmojiFont) {
    // Nothing answers here: every emoji picture fails.
    const std::string real_base = kestrava::net_images::twemoji_base();
    kestrava::net_images::set_twemoji_base("http://127.0.0.1:9/twemoji");
    int popup_colour = -1, picker_colour = -1;
    std::optional<ImVec4> popup;
    window_test::StillPictures still({16});
    window_test::run_in_channel("kestrava-emoji", kGeneral, [&](Window& window, App& app, int shown) {
        const auto at = still.frame(window, shown);
        if (!at) return true;
        const int frame = *at;
        int width = 0, height = 0;
        SDL_GetWindowSize(window.sdl(), &width, &height);
        if (frame == 2) add_crab_message(app);
        if (frame == 6) {
            window_test::write_png(window, "kestrava-emoji-offline-reaction.png");
            window_test::person().type(":cra");
        }
        if (frame == 16) {
            popup = area_rect("composer_completion");
            const auto image = window.read_pixels();
            window_test::write_png(window, "kestrava-emoji-offline-message.png");
            // The first row's emoji, 26 points in from the pop-up's left; below its header when it has one.
            if (popup) {
                const float scale = static_cast<float>(image.width()) / static_cast<float>(width);
                int best = 0;
                for (float y = popup->y + 8; y < std::min(popup->w, popup->y + 100); y += 4)
                    best = std::max(best, coloured_pixels(image, (popup->x + 26) * scale, y * scale, 7));
                popup_colour = best;
            }
            window_test::person().key(SDLK_ESCAPE);
            app.chat().message_actions.drafts[kGeneral].clear();
        }
        if (frame == 20)
            kestrava::app::open_expression_picker(app, kGeneral, PickerTab::Emoji, static_cast<float>(width - 16),
                                                  static_cast<float>(height - 72));
        if (frame == 30) {
            const auto image = window.read_pixels();
            window_test::write_png(window, "kestrava-emoji-offline-picker.png");
            if (const auto& picker = app.expressions().pickers().picker) {
                // The first tile of the first section, as the picker lays it out above its anchor.
                const float w = std::min(picker->anchor_x, 498.0f);
                const float h = std::max(std::min(picker->anchor_y - 16.0f, 486.0f), 280.0f);
                const float scale = static_cast<float>(image.width()) / static_cast<float>(width);
                picker_colour = coloured_pixels(image, (picker->anchor_x - w + 80) * scale,
                                                (picker->anchor_y - h - 8 + 48 + 61 + 60) * scale, 10);
            }
            return false;
        }
        return true;
    });
    kestrava::net_images::set_twemoji_base(real_base);
    ASSERT_TRUE(popup) << "the shortcode pop-up did not show";
    EXPECT_GT(popup_colour, 20) << "the pop-up's first row shows its emoji in colour";
    EXPECT_GT(picker_colour, 30) << "the picker's first tile shows its emoji in colour";
}

}  // namespace
