// An idle frame of the user settings window open on the Account page against
// an empty frame of the same toolkit and painter: the window, its sidebar and
// the page are laid out and turned into the painter's primitives each frame.
// The two are timed side by side in each iteration.
//
// Budget: long_to_short at most 3 (median of the iterations).

#include <benchmark/benchmark.h>

#include <imgui/imgui.h>

#include <memory>

#include "app/app.hpp"
#include "backend/command_sender.hpp"
#include "backend/event_sink.hpp"
#include "imgui_frame.hpp"
#include "settings/host.hpp"
#include "settings/window.hpp"
#include "style/theme.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"
#include "ui/shape_sprites.hpp"

namespace {

using namespace kestrava;

class Frame {
public:
    explicit Frame(bool settings_open)
        : settings_open_(settings_open),
          fonts_(1.0f, 8192, ondrel::text::fonts::FontDefinitions::builtin()),
          context_(fonts_, textures_) {
        auto [sink, receiver] = backend::event_queue(nullptr);
        sink_ = std::make_unique<backend::EventSink>(std::move(sink));
        app_ = std::make_unique<App>(backend::CommandSender(commands_), std::move(receiver), AppOptions{});
        discord::model::User me;
        me.id = Id(1);
        me.username = "crab";
        me.global_name = "Crab Builder";
        app_->store().me = me;
        settings::open_settings(*app_, settings::UserSettingsPage::account);
        imgui_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(imgui_);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {1280, 800};
        io.IniFilename = nullptr;
        ui::add_shape_sprites(*io.Fonts);
        ondrel_gl::imgui_bridge::install_imgui_font_texture(textures_);
    }
    ~Frame() { ImGui::DestroyContext(imgui_); }

    std::size_t run() {
        const auto primitives = kestrava::bench::imgui_frame(context_, imgui_, fonts_, "settings", [&] {
            if (!settings_open_) return;
            bool close = false;
            settings::window(*app_, settings::window_rect(1280, 800), theme_, close);
        });
        (void)commands_->drain();  // the page's one-time loads
        return primitives.size();
    }

private:
    bool settings_open_;
    std::shared_ptr<backend::CommandQueue> commands_ = std::make_shared<backend::CommandQueue>();
    std::unique_ptr<backend::EventSink> sink_;
    std::unique_ptr<App> app_;
    style::Theme theme_ = style::builtin_themes()[0];
    ondrel::text::fonts::Fonts fonts_;
    ondrel::textures::TextureManager textures_;
    ui::Context context_;
    ImGuiContext* imgui_ = nullptr;
};

void BM_AccountPageAgainstAnEmptyFrame(benchmark::State& state) {
    Frame open(true), empty(false);
    kestrava::bench::long_against_short(state, open, empty, 20, "primitives",
                                        "settings window on Account against an empty frame; budget: long_to_short <= 3");
}
BENCHMARK(BM_AccountPageAgainstAnEmptyFrame)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
