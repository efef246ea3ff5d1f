// A frame of the profile pop-out of a themed profile (gradient background,
// card palette, tinted status bubble) against the same profile without theme
// colours. Both are full ImGui frames turned into the painter's primitives
// and timed side by side in each iteration.
//
// Budget: long_to_short (themed against plain) at most 1.3 (median of the iterations).

#include <benchmark/benchmark.h>

#include <imgui/imgui.h>

#include <string>

#include "imgui_frame.hpp"
#include "profile_hosts/popout.hpp"
#include "profiles/theme_colors.hpp"
#include "style/theme.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"
#include "ui/palette.hpp"
#include "ui/shape_sprites.hpp"

namespace {

using namespace kestrava;

// Both frames get the same user, bio and pronouns and differ only in the theme colours, so the
// ratio between them shows the cost of theming alone.
discord::model::UserProfile sample_profile(bool themed) {
    discord::model::UserProfile profile;
    profile.user.id = discord::model::Id(1001);
    profile.user.username = "marlow";
    profile.user.global_name = "Marlow";
    // The optional must hold a value before the lines below write through it with the arrow
    // operator.
    profile.user_profile = discord::model::ProfileMeta{};
    profile.user_profile->bio = "I'm Rust's unofficial mascot. Likes: cargo, crabs, memory safety.";
    profile.user_profile->pronouns = "it/its";
    // The order matters: the constructor of Frame reads the first colour as primary and the second
    // as accent.
    if (themed) profile.user_profile->theme_colors = std::vector<std::uint32_t>{0x5865F2, 0xEB459E};
    return profile;
}

class Frame {
public:
    // Members are initialised in the order they are declared, not in the order of this list.
    // popout_ copies profile_.user and context_ takes fonts_ and textures_, so those members must
    // stay declared ahead of the ones that use them.
    explicit Frame(bool themed)
        : profile_(sample_profile(themed)),
          popout_{.user = profile_.user, .guild = std::nullopt, .anchor = {40, 40}, .opened_frame = 0},
          fonts_(1.0f, 8192, ondrel::text::fonts::FontDefinitions::builtin()),
          context_(fonts_, textures_) {
        const auto colours = profile_.theme_colors();
        // A profile without colours leaves themed_ empty, and run() then passes that empty value
        // on as the pop-out's theme.
        if (colours) {
            const auto mixed = ui::profile::mix_theme_colors(colours->first, colours->second);
            themed_ = profile_hosts::CardTheme{.primary = colours->first,
                                               .accent = colours->second,
                                               .card_primary = mixed.card_primary,
                                               .card_accent = mixed.card_accent};
        }
        // Called for both kinds of frame: the plain one passes an empty optional with the same
        // built-in theme.
        theme_ = ui::profile::card_palette(style::builtin_themes()[0], colours);
        imgui_ = ImGui::CreateContext();
        // CreateContext leaves an already current context in place, so the second Frame has to
        // select its own. Without this call GetIO would return the first frame's settings and the
        // sprites would go into the first frame's atlas.
        ImGui::SetCurrentContext(imgui_);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {900, 800};
        // With no file name ImGui neither reads nor writes its ini file, so window state saved by
        // an earlier run cannot change the layout.
        io.IniFilename = nullptr;
        // The sprites join this context's font atlas before the font texture is installed on the
        // next line.
        ui::add_shape_sprites(*io.Fonts);
        ondrel_gl::imgui_bridge::install_imgui_font_texture(textures_);
    }
    // The destructor body runs before the members are destroyed, so the fonts, textures and widget
    // context still exist here. Passing imgui_ names the context to destroy, whichever of the two
    // frames' contexts is current.
    ~Frame() { ImGui::DestroyContext(imgui_); }

    // Draws one whole pop-out frame and returns its number of primitives. The inputs are rebuilt
    // inside the callback, so that small cost falls on both frames alike.
    std::size_t run() {
        return kestrava::bench::imgui_frame(context_, imgui_, fonts_, "popout", [&] {
                   const profile_hosts::PopoutInputs in{.popout = popout_,
                                                         .theme = theme_,
                                                         .palette = palette_,
                                                         .profile = &profile_,
                                                         .load_error = std::nullopt,
                                                         .loading = false,
                                                         .name = "Marlow",
                                                         .name_style = nullptr,
                                                         .themed = themed_,
                                                         .avatar_colour = std::nullopt,
                                                         .status = "online",
                                                         .own = false,
                                                         .relationship = discord::model::RelationshipType::friend_,
                                                         .note = "met at the crab meetup",
                                                         .custom_status = "shipping a release build today",
                                                         .status_emoji = std::nullopt,
                                                         .listening = false,
                                                         .listening_along = false,
                                                         .commands = {},
                                                         .roles = nullptr};
                   (void)profile_hosts::run_popout(in, text_);
               })
            .size();
    }

private:
    discord::model::UserProfile profile_;
    profile_hosts::UserPopout popout_;
    std::optional<profile_hosts::CardTheme> themed_;
    style::Theme theme_;
    // Handed to run_popout on each frame and kept between frames, as popout_ is.
    std::string text_;
    ui::Palette palette_ = ui::Palette::dark();
    ondrel::text::fonts::Fonts fonts_;
    ondrel::textures::TextureManager textures_;
    ui::Context context_;
    ImGuiContext* imgui_ = nullptr;
};

void BM_ThemedPopoutAgainstPlain(benchmark::State& state) {
    Frame themed(true), plain(false);
    // The themed frame stands in the long place and the plain one in the short place, so
    // long_to_short reads as themed over plain: 1.2 would mean theming adds a fifth.
    kestrava::bench::long_against_short(state, themed, plain, 5, "primitives",
                                        "themed pop-out against the same unthemed; budget: long_to_short <= 1.3");
}
BENCHMARK(BM_ThemedPopoutAgainstPlain)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
