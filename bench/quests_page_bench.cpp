// A frame of the Quests page with 200 quests against the same frame with 4:
// cards out of view return before painting, so the long list must cost at
// most 1.5 times the short one. Both are full ImGui frames, the visible list
// built and ordered from the loaded quests included, turned into the
// painter's primitives and timed side by side in each iteration.
//
// Budget: long_to_short at most 1.5 (median of the iterations).

#include <benchmark/benchmark.h>

#include <imgui/imgui.h>

#include <string>

#include "home/store_pages.hpp"
#include "i18n/dates.hpp"
#include "imgui_frame.hpp"
#include "style/theme.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"
#include "ui/shape_sprites.hpp"

namespace {

using namespace kestrava;

// `count` quests: Orb rewards, a play task, every third accepted half way.
home::StoreState quests_of(int count) {
    home::StoreState state;
    std::vector<discord::commerce::Quest> quests;
    for (int i = 0; i < count; ++i) {
        discord::commerce::Quest quest;
        quest.id = discord::model::Id(5000 + static_cast<std::uint64_t>(i));
        quest.config.messages.quest_name = "Quest " + std::to_string(i);
        quest.config.messages.game_title = "Game " + std::to_string(i % 9);
        quest.config.messages.game_publisher = "Publisher";
        quest.config.expires_at = "2099-01-01T00:00:00+00:00";
        discord::commerce::QuestReward orbs;
        orbs.type = 4;
        orbs.orb_quantity = 500;
        orbs.premium_orb_quantity = 1000;
        quest.config.rewards_config.rewards.push_back(orbs);
        discord::commerce::QuestTask play;
        play.type = "PLAY_ON_DESKTOP";
        play.target = 900;
        quest.config.task_config_v2 = discord::commerce::QuestTasks{};
        quest.config.task_config_v2->tasks.emplace("PLAY_ON_DESKTOP", play);
        if (i % 3 == 0) {
            quest.user_status = discord::commerce::QuestUserStatus{};
            quest.user_status->enrolled_at = "2026-01-01T00:00:00+00:00";
            quest.user_status->progress["PLAY_ON_DESKTOP"].value = 450;
        }
        quests.push_back(std::move(quest));
    }
    state.quests = std::move(quests);
    state.orb_balance = 1250;
    return state;
}

class Frame {
public:
    explicit Frame(int count)
        : state_(quests_of(count)),
          fonts_(1.0f, 8192, ondrel::text::fonts::FontDefinitions::builtin()),
          context_(fonts_, textures_) {
        imgui_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(imgui_);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {1000, 800};
        io.IniFilename = nullptr;
        ui::add_shape_sprites(*io.Fonts);
        ondrel_gl::imgui_bridge::install_imgui_font_texture(textures_);
    }
    ~Frame() { ImGui::DestroyContext(imgui_); }

    std::size_t run() {
        return kestrava::bench::imgui_frame(context_, imgui_, fonts_, "quests", [&] {
            home::StoreAction action;
            home::quests_tab({.theme = style::builtin_themes()[0], .state = state_, .has_zovar = true, .now = now_}, action);
        }).size();
    }

private:
    home::StoreState state_;
    home::QuestClock now_ = *i18n::parse_rfc3339("2026-12-19T12:00:00+00:00");
    ondrel::text::fonts::Fonts fonts_;
    ondrel::textures::TextureManager textures_;
    ui::Context context_;
    ImGuiContext* imgui_ = nullptr;
};

void BM_QuestsLongAgainstShort(benchmark::State& state) {
    Frame long_frame(200), short_frame(4);
    kestrava::bench::long_against_short(state, long_frame, short_frame, 5, "primitives",
                                        "200 quests against 4; budget: long_to_short <= 1.5");
}
BENCHMARK(BM_QuestsLongAgainstShort)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
