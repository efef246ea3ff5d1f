// The login screen and Manage Accounts under a virtual X server. Pictures
// land in the working directory (the build folder) for people to look at.
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>

#include <cstdlib>
#include <dlfcn.h>

#include "backend/event.hpp"
#include "login/captcha_host.hpp"
#include "login/login_screen.hpp"
#include "login/manage_accounts.hpp"
#include "login/tests/memory_store.hpp"
#include "style/fonts.hpp"
#include "support/temp_dir.hpp"
#include "window/theme.hpp"
#include "ui/animation_switches.hpp"
#include "window/window.hpp"
#include "support/png_file.hpp"

namespace {

using kestrava::accounts::Account;
using kestrava::accounts::Id;
using kestrava::accounts::Saved;
using kestrava::login::LoginState;
using kestrava::window::Window;
using Rgb = std::array<std::uint8_t, 3>;

// Mesa's software driver is kept loaded, as in the window tests.
const bool kDriverKeptLoaded = [] {
    // Runs before main. RTLD_NODELETE keeps the library mapped even after its other users close
    // it. Where the file is missing the constant is just false, and no test depends on it.
    return ::dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL) != nullptr;
}();

// Starts SDL's video once for the whole run and quits it after the last test, so the fixture can
// open and drop windows without touching SDL's own state.
class SdlEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0); }
    void TearDown() override { SDL_Quit(); }
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// object and deletes it.
const auto* const kSdlEnvironment = ::testing::AddGlobalTestEnvironment(new SdlEnvironment);

// Red is the lowest byte and alpha is dropped: 0xFF285ED4 gives {0xD4, 0x5E, 0x28}.
Rgb rgb_of(std::uint32_t abgr) {
    return {static_cast<std::uint8_t>(abgr), static_cast<std::uint8_t>(abgr >> 8), static_cast<std::uint8_t>(abgr >> 16)};
}

// The active account is the second one, so the login screen offers the other two while Manage
// Accounts shows three rows. The expected heights below rest on both counts.
Saved three_accounts() {
    Saved saved;
    saved.list = {Account{.id = Id(80351110224678912), .username = "ana", .global_name = "Ana Lima"},
                  Account{.id = Id(41771983423143937), .username = "bruno"},
                  Account{.id = Id(11), .username = "carla", .global_name = ""}};
    saved.active = Id(41771983423143937);
    return saved;
}

// A test calls `open`, then `draw`, then `picture`; the pixel checks read the copy that `picture`
// took, so a later `draw` does not show in them until the next `picture`.
class LoginScreenPictures : public ::testing::Test {
protected:
    void open(int width, int height) {
        kestrava::window::WindowOptions options;
        options.width = width;
        options.height = height;
        options.min_width = 200;
        options.min_height = 200;
        options.hidden = true;
        auto opened = Window::open(options);
        ASSERT_TRUE(opened) << opened.error();
        window = std::move(*opened);
        // The program's faces, as its start installs them.
        auto fonts = window->font_target({});
        // The expected heights are worked out from these faces' line heights, so they hold only
        // with the fonts installed.
        kestrava::style::FontState font_state;
        kestrava::style::install_fonts(fonts, font_state);
        kestrava::window::apply_dark_theme();
        // The pictures are of the settled screen, not of its opening motion.
        kestrava::ui::animation::set_layer_animations(false);
    }
    // The switch lies outside the fixture, so it is put back for whatever test runs next.
    void TearDown() override { kestrava::ui::animation::set_layer_animations(true); }

    // A few frames, so the column settles on its measured height.
    void draw(LoginState& state, const std::function<void()>& extra = {}) {
        for (int i = 0; i < 3; ++i)
            window->frame([&](const kestrava::window::Window::NextPass&) {
                const ImVec2 display = ImGui::GetIO().DisplaySize;
                ImGui::SetNextWindowPos({0, 0});
                ImGui::SetNextWindowSize(display);
                // Without saved settings, a position or size stored by an earlier run cannot move
                // this window.
                ImGui::Begin("##main", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
                kestrava::login::screen(state, hooks, kestrava::login::kDarkPalette, {0, 0}, display);
                ImGui::End();
                // Called after the main window has ended, so a dialog drawn here is a window of
                // its own above it, and in each of the three frames.
                if (extra) extra();
            });
    }

    // Takes the pixels of the last frame drawn and keeps them in `image` besides writing the file.
    // A row is width * 4 bytes, one byte for each of the four channels.
    void picture(const std::string& name) {
        image = window->read_pixels();
        ASSERT_TRUE(test_support::write_png(name, static_cast<int>(image.width()), static_cast<int>(image.height()),
                                            image.rgba.data(), static_cast<int>(image.width() * 4)));
    }

    Rgb at(std::size_t x, std::size_t y) const {
        const auto p = image.pixel(x, y);
        return {p[0], p[1], p[2]};
    }

    // The card's width: the run of its fill on the first row inside its top margin.
    std::size_t card_width() const {
        // Goes down the middle until it meets the card's fill, moves 8 rows further in, and widens
        // from the centre while the fill goes on. For a 420-point card in a 1280 window the run is
        // 431 to 848: 418 pixels, and 420 with the borders.
        const std::size_t centre = image.width() / 2;
        const Rgb fill = rgb_of(kestrava::login::kDarkPalette.bg_primary);
        for (std::size_t y = 60; y < image.height(); ++y) {
            if (at(centre, y) != fill) continue;
            const std::size_t row = y + 8;
            std::size_t left = centre, right = centre;
            while (left > 0 && at(left - 1, row) == fill) --left;
            while (right + 1 < image.width() && at(right + 1, row) == fill) ++right;
            return right - left + 1 + 2;  // and the two border pixels
        }
        // No fill found: the width of 0 then fails the caller's comparison.
        return 0;
    }

    // Matches the exact colour, so a blended edge pixel does not count but a single pixel of plain
    // fill is enough.
    bool finds(Rgb colour) const {
        for (std::size_t y = 0; y < image.height(); ++y)
            for (std::size_t x = 0; x < image.width(); ++x)
                if (at(x, y) == colour) return true;
        return false;
    }

    std::unique_ptr<Window> window;
    ondrel::image::ColorImage image;
    test_support::TempDir dir;
    kestrava::accounts::testing::MemoryStore store;
    std::vector<std::string> connected;
    kestrava::login::ShellHooks hooks{
        .connect = [this](std::optional<Id>, std::string token) { connected.push_back(token); },
        .logout_token = [](std::string) {},
        .show_signed_in = [](bool) {},
        .repaint = {}};
};

TEST_F(LoginScreenPictures, SignInRegisterSavedAccountsAndBusy) {
    open(1280, 800);
    LoginState state(dir.path(), store, Saved{});
    draw(state);
    picture("kestrava-login-sign-in.png");
    // The base for the two height checks below: they compare growth, so they do not depend on how
    // tall the rest of the column is.
    const float plain_height = state.column_height;
    // Paired with the same search once the form is busy: the colour must be missing here for
    // finding it there to mean anything.
    EXPECT_FALSE(finds(rgb_of(kestrava::login::rgb(0xD4, 0x5E, 0x28))));  // the idle button

    state.saved = three_accounts();
    draw(state);
    picture("kestrava-login-saved-accounts.png");
    // Two other accounts: heading (a 12-point line of Inter, 14.5), gap and a frame of two 48-point rows.
    EXPECT_NEAR(state.column_height - plain_height, 20 + 14.5 + 8 + 12 + 2 * 48, 3);

    // The saved accounts stay in the state, but this mode does not draw them, so the growth is
    // again measured from the plain form: 76.5, give or take 2.
    state.form.register_mode = true;
    draw(state);
    picture("kestrava-login-register.png");
    // A fourth field, no saved accounts: gap, label (14.5), gap, edit (a 15-point line and its margins, 40).
    EXPECT_NEAR(state.column_height - plain_height, 16 + 14.5 + 6 + 40, 2);

    state.form.register_mode = false;
    state.form.login = "ana";
    state.form.password = "pw";
    std::function<void()> held;
    // This starter stores the work instead of running it, so the sign-in does not go ahead and the
    // form stays busy for as long as the picture needs.
    state.form.set_starter([&](std::function<void()> body) { held = std::move(body); });
    state.form.submit(std::nullopt, {});
    ASSERT_TRUE(state.form.busy());
    draw(state);
    picture("kestrava-login-busy.png");
    // "Conectando…" on the busy colour.
    EXPECT_TRUE(finds(rgb_of(kestrava::login::rgb(0xD4, 0x5E, 0x28))));
    // Drops the stored work without running it, while the form it came from still exists.
    held = {};
}

TEST_F(LoginScreenPictures, ColumnIsTheWindowLessThirtyTwoUpTo420) {
    // Less 32, the widths are 1248, 420 and 368: one is cut to the limit, one meets it exactly and
    // one stays below it.
    for (const auto& [width, column] : std::vector<std::pair<int, std::size_t>>{{1280, 420}, {452, 420}, {400, 368}}) {
        open(width, 700);
        LoginState state(dir.path(), store, Saved{});
        draw(state);
        picture("kestrava-login-" + std::to_string(width) + ".png");
        // Checked twice: the card as it was drawn, within 2 pixels, and then the figure that
        // `column_width` computes.
        EXPECT_NEAR(static_cast<double>(card_width()), static_cast<double>(column), 2.0) << width;
        EXPECT_FLOAT_EQ(kestrava::login::column_width(static_cast<float>(width)), static_cast<float>(column));
        // Closes this window before the next pass opens another, so two do not exist at once.
        window.reset();
    }
}

TEST_F(LoginScreenPictures, NoticeBannerAndManageAccounts) {
    open(1280, 800);
    LoginState state(dir.path(), store, three_accounts());
    state.notice = "Discord ended this session. Log in again.";
    draw(state);
    picture("kestrava-login-notice.png");
    // The same point is read again with the dialog open, to show that the backdrop covers the
    // banner as well.
    EXPECT_EQ(at(300, 10), rgb_of(kestrava::login::kDarkPalette.danger));

    kestrava::login::ManageAccountsDialog dialog;
    dialog.open = true;
    std::vector<std::string> refused;
    draw(state, [&] {
        kestrava::login::manage_accounts(dialog, state, hooks, kestrava::login::kDarkPalette,
                                         [&](std::string text) { refused.push_back(text); });
    });
    picture("kestrava-manage-accounts.png");
    EXPECT_TRUE(dialog.open);
    // The backdrop dims the window to a third; the dialog's fill sits in the middle.
    EXPECT_LT(at(640, 790)[0], 20);
    EXPECT_LT(at(300, 10)[0], 90);  // the banner too
    EXPECT_EQ(at(700, 232), rgb_of(kestrava::login::kDarkPalette.bg_modal));
}

TEST_F(LoginScreenPictures, TheAccountCardSitsTwentyFourPointsInsideTheDialog) {
    open(1280, 800);
    LoginState state(dir.path(), store, three_accounts());
    kestrava::login::ManageAccountsDialog dialog;
    dialog.open = true;
    draw(state, [&] { kestrava::login::manage_accounts(dialog, state, hooks, kestrava::login::kDarkPalette, {}); });
    picture("kestrava-manage-accounts-card.png");

    const Rgb modal = rgb_of(kestrava::login::kDarkPalette.bg_modal);
    // The warm grey at alpha 31, premultiplied, over the dialog's fill.
    const auto over_modal = [&](int grey, int channel) {
        // Premultiplied blending: the grey goes in as it is and the fill keeps 224/255 of its
        // value. With a fill of 50 the first channel is 19 + 43.9 + 0.5, cut to 63; the 0.5 turns
        // the cut into rounding.
        return static_cast<std::uint8_t>(grey + modal[static_cast<std::size_t>(channel)] * (255 - 31) / 255.0 + 0.5);
    };
    const Rgb card{over_modal(19, 0), over_modal(18, 1), over_modal(17, 2)};
    // Each channel may be off by 2, which covers rounding in the renderer.
    const auto is_card = [&](Rgb c) {
        for (std::size_t i = 0; i < 3; ++i)
            if (std::abs(int{c[i]} - int{card[i]}) > 2) return false;
        return true;
    };
    const Rgb separator = rgb_of(kestrava::login::kDarkPalette.border);

    // From here on the edges are found by walking: down the window's middle to the first row of
    // the dialog's fill, then right to its first column.
    std::size_t top = 0;
    while (top < 800 && at(640, top) != modal) ++top;
    // Besides catching a dialog that was not drawn, this keeps the row used next, top + 84, inside
    // the 800 rows of the picture.
    ASSERT_LT(top, 700u);
    // Row top + 84 lies in the gap between the header, which ends near 76, and the card, which
    // starts near 91, so nothing but the dialog's own fill is met.
    std::size_t left = 0;
    while (left < 1280 && at(left, top + 84) != modal) ++left;
    ASSERT_LT(left, 640u);

    std::size_t card_top = top;
    while (card_top < 800 && !is_card(at(left + 240, card_top))) ++card_top;
    ASSERT_LT(card_top, 800u);
    // 76 + 16 is 92, and `top` is already inside the 1-point border, which leaves 91.
    EXPECT_NEAR(static_cast<double>(card_top - top), 91, 1);  // header 76, a 16-point gap
    // The lines between rows count as part of the card; without them the walk would stop after the
    // first 64-point row instead of reaching 192.
    std::size_t card_bottom = card_top;
    while (is_card(at(left + 240, card_bottom)) || at(left + 240, card_bottom) == separator) ++card_bottom;
    EXPECT_NEAR(static_cast<double>(card_bottom - card_top), 3 * 64, 1);

    // A line above the avatars: the dialog's fill, the card, the fill again.
    const std::size_t y = card_top + 10;
    // One walk to the right gives three runs: the gap, the card, the other gap. `x` ends on the
    // first pixel past the dialog's fill.
    std::size_t x = left;
    while (at(x, y) == modal) ++x;
    const std::size_t card_left = x;
    while (is_card(at(x, y))) ++x;
    const std::size_t card_right = x;
    while (at(x, y) == modal) ++x;
    EXPECT_NEAR(static_cast<double>(card_left - left), 23, 1);  // 24 from the edge, inside the 1-point border
    // 432 and the two 24-point margins make a dialog 480 wide.
    EXPECT_NEAR(static_cast<double>(card_right - card_left), 432, 1);
    EXPECT_NEAR(static_cast<double>(x - card_right), static_cast<double>(card_left - left), 1);  // as far in on the right
    // Rounded corners, no border of its own.
    EXPECT_EQ(at(card_left, card_top), modal);
    // Halfway down the first row the corner's curve is over, so a border would show in the pixel
    // just left of the card.
    EXPECT_EQ(at(card_left - 1, card_top + 32), modal);
}

TEST_F(LoginScreenPictures, CaptchaDialogAndItsFailure) {
    open(1280, 800);
    LoginState state(dir.path(), store, Saved{});
    kestrava::login::CaptchaHost captcha;
    discord::http::CaptchaChallenge challenge;
    challenge.service = "turnstile";
    challenge.sitekey = "k";
    kestrava::backend::Event event{kestrava::backend::Event::AddFriendCaptcha{"ana", challenge}};
    // The dialog is opened by the same kind of event the backend sends; `take` answers true when
    // the flow has accepted it.
    ASSERT_TRUE(captcha.flow.take(event));
    // Set by hand, so the failed state is drawn without a page having to load and fail.
    captcha.flow.error = "Cloudflare Turnstile's script could not be loaded";
    draw(state, [&] { captcha.frame(hooks, 0, 1, kestrava::login::kDarkPalette); });
    picture("kestrava-captcha-dialog.png");
    // A failure leaves the dialog open, with the error on it.
    EXPECT_TRUE(captcha.flow.open());
    // The page's place keeps the page's own background; the card is the dialog's.
    const auto layout = kestrava::login::captcha_layout(1280, 800);
    // Both samples come from the layout for this window size and sit 20 points in from the left,
    // away from the edges.
    EXPECT_EQ(at(static_cast<std::size_t>(layout.frame.min_x) + 20, static_cast<std::size_t>(layout.frame.min_y) + 20),
              rgb_of(kestrava::login::rgb(0x2b, 0x2d, 0x31)));
    EXPECT_EQ(at(static_cast<std::size_t>(layout.card.min_x) + 20, static_cast<std::size_t>(layout.card.min_y) + 75),
              rgb_of(kestrava::login::kDarkPalette.bg_modal));
}

}  // namespace
