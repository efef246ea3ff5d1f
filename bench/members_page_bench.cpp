// A frame of a server's members page with 1,000 loaded rows against the same
// frame with 100, both at 100 rows a page: the page draws only the current
// page's rows and reads nothing in proportion to the loaded ones, so the long
// list must cost at most 1.3 times the short one. Both are full ImGui frames
// (the table, the footer and its pager), turned into the painter's primitives
// and timed side by side in each iteration.
//
// Budget: long_to_short at most 1.3 (median of the iterations).

#include <benchmark/benchmark.h>

#include <imgui/imgui.h>

#include <string>
#include <vector>

#include "i18n/dates.hpp"
#include "imgui_frame.hpp"
#include "pages/members_page.hpp"
#include "style/theme.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"
#include "ui/shape_sprites.hpp"

namespace {

using namespace kestrava;
using discord::model::Id;

pages::MembersPageState loaded_rows(int count) {
    pages::MembersPageState state = pages::fresh_members_page(Id(7));
    state.per_page = 100;
    state.total = 5000;
    for (int i = 0; i < count; ++i) {
        pages::MemberRow row;
        row.user.id = Id((1ull << 40) + static_cast<std::uint64_t>(i) * 4194304);
        row.user.username = "member_" + std::to_string(i);
        row.user.global_name = "Member " + std::to_string(i);
        row.roles = {Id(70 + static_cast<std::uint64_t>(i % 3))};
        row.joined_at = pages::MemberJoinTime(std::chrono::milliseconds(1700000000000 + i * 60000ll));
        row.join_source_type = static_cast<std::uint64_t>(i % 8);
        state.rows.push_back(std::move(row));
    }
    return state;
}

std::vector<discord::model::Role> sample_roles() {
    std::vector<discord::model::Role> roles(3);
    for (std::size_t i = 0; i < roles.size(); ++i) {
        roles[i].id = Id(70 + i);
        roles[i].name = "Role " + std::to_string(i);
        roles[i].color = 0x336699u * static_cast<std::uint32_t>(i);
        roles[i].position = static_cast<std::int32_t>(i);
    }
    return roles;
}

class MembersFrame {
public:
    explicit MembersFrame(int count)
        : state_(loaded_rows(count)),
          fonts_(1.0f, 8192, ondrel::text::fonts::FontDefinitions::builtin()),
          context_(fonts_, textures_) {
        imgui_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(imgui_);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {1100, 800};
        io.IniFilename = nullptr;
        ui::add_shape_sprites(*io.Fonts);
        ondrel_gl::imgui_bridge::install_imgui_font_texture(textures_);
    }
    ~MembersFrame() { ImGui::DestroyContext(imgui_); }

    std::size_t run() {
        return kestrava::bench::imgui_frame(context_, imgui_, fonts_, "members", [&] {
            const pages::MembersPageInputs inputs{.theme = style::builtin_themes()[0],
                                                  .state = state_,
                                                  .roles = roles_,
                                                  .now = pages::MemberClock::time_point(std::chrono::hours(5)),
                                                  .utc_now = std::chrono::sys_seconds(std::chrono::seconds(1767000000)),
                                                  .clock = clock_};
            pages::MembersAction action;
            pages::members_page_scroll(inputs, action);
        }).size();
    }

private:
    pages::MembersPageState state_;
    std::vector<discord::model::Role> roles_ = sample_roles();
    i18n::Clock clock_{};
    ondrel::text::fonts::Fonts fonts_;
    ondrel::textures::TextureManager textures_;
    ui::Context context_;
    ImGuiContext* imgui_ = nullptr;
};

void BM_MembersPageLongAgainstShort(benchmark::State& state) {
    MembersFrame long_frame(1000), short_frame(100);
    kestrava::bench::long_against_short(state, long_frame, short_frame, 5, "primitives",
                                        "1,000 loaded members against 100 at 100 a page; budget: long_to_short <= 1.3");
}
BENCHMARK(BM_MembersPageLongAgainstShort)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
