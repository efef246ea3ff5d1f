// An open server settings window idle on Server Profile against an empty
// toolkit frame drawn by the same painter: the window's frame runs its whole
// loop (answers, loads, page list, page, unsaved bar check, actions), so an
// idle window must stay cheap and start no request.
//
// Budget: long_to_short at most 3 (median of the iterations), requests 0.

#include <benchmark/benchmark.h>

#include <imgui/imgui.h>

#include <map>
#include <string>

#include <boost/json.hpp>

#include "imgui_frame.hpp"
#include "server_settings/window_loop.hpp"
#include "server_settings/window_view.hpp"
#include "store/store.hpp"
#include "style/theme.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"
#include "ui/shape_sprites.hpp"

namespace {

using namespace kestrava;
namespace ss = server_settings;

// The window's needs answered from memory; counts the requests it starts.
class MemoryHost final : public ss::Host {
public:
    Store& store() override { return store_; }
    const ss::Answer* result(std::string_view key) const override {
        const auto found = results_.find(std::string(key));
        return found == results_.end() ? nullptr : &found->second;
    }
    std::optional<ss::Answer> take_result(std::string_view key) override {
        const auto found = results_.find(std::string(key));
        if (found == results_.end()) return std::nullopt;
        auto out = std::move(found->second);
        results_.erase(found);
        return out;
    }
    bool in_flight(std::string_view) const override { return false; }
    void start_request(std::string_view, backend::HttpMethod, std::string, std::optional<boost::json::value>) override {
        ++requests;
    }
    void request_once(std::string_view key, std::string) override {
        if (!results_.contains(std::string(key))) ++requests;
    }
    void replace_result(std::string key, boost::json::value value) override { results_[key] = std::move(value); }
    void push_toast(std::string, bool) override {}
    bool choose_images(const ss::FileAsk&, ss::FilesChosen) override { return false; }
    std::function<void()> waker() override { return {}; }
    void open_boost_page(Id) override {}
    void open_url(const std::string&) override {}
    void redraw_after(int) override {}
    void before_window_opens() override {}

    std::size_t requests = 0;

private:
    Store store_;
    std::map<std::string, ss::Answer> results_;
};

class Frame {
public:
    explicit Frame(bool window)
        : window_(window), fonts_(1.0f, 8192, ondrel::text::fonts::FontDefinitions::builtin()), context_(fonts_, textures_) {
        imgui_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(imgui_);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {1280, 800};
        io.IniFilename = nullptr;
        ui::add_shape_sprites(*io.Fonts);
        ondrel_gl::imgui_bridge::install_imgui_font_texture(textures_);
        auto& store = host_.store();
        store.me = discord::model::User{};
        store.me->id = Id(1000);
        discord::model::Guild guild;
        guild.id = Id(10);
        guild.name = "Crab Harbor";
        guild.owner_id = Id(1000);
        store.guilds[guild.id] = guild;
        if (!window_) return;
        ss::open_server_settings(host_, state_, Id(10));
        host_.replace_result("ss:guild:10", boost::json::parse(R"({"id":"10","name":"Crab Harbor",
            "description":"A harbour for crabs.","afk_timeout":300,"system_channel_flags":0})"));
        host_.requests = 0;
    }
    ~Frame() { ImGui::DestroyContext(imgui_); }

    std::size_t run() {
        return kestrava::bench::imgui_frame(context_, imgui_, fonts_, "settings", [&] {
            if (!window_ || !ss::before_drawing(host_, state_, 1.0)) return;
            ss::Actions actions;
            ss::draw_window(host_, state_, theme_, actions, 1.0);
            ss::after_drawing(host_, state_, std::move(actions), 1.0);
        }).size();
    }
    std::size_t requests() const { return host_.requests; }

private:
    bool window_;
    MemoryHost host_;
    ss::ServerSettingsState state_;
    style::Theme theme_ = style::Theme::from_name("dark");
    ondrel::text::fonts::Fonts fonts_;
    ondrel::textures::TextureManager textures_;
    ui::Context context_;
    ImGuiContext* imgui_ = nullptr;
};

void BM_IdleServerProfileAgainstEmptyFrame(benchmark::State& state) {
    Frame window(true), empty(false);
    kestrava::bench::long_against_short(state, window, empty, 5, "primitives",
                                        "idle Server Profile against an empty frame; budget: long_to_short <= 3, requests 0");
    state.counters["requests"] = static_cast<double>(window.requests());
}
BENCHMARK(BM_IdleServerProfileAgainstEmptyFrame)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
