// A frame of the channel list column for a server of 2,000 rows against the
// same frame for a server of 50 rows: the column lays out only the rows it
// shows, so the long list must cost about what the short one does. Both are
// full ImGui frames turned into the painter's primitives, timed side by side
// in each iteration.
//
// Budget: long_to_short at most 1.5 (median of the iterations).

#include <benchmark/benchmark.h>

#include <imgui/imgui.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "imgui_frame.hpp"
#include "nav/panels.hpp"
#include "store/store.hpp"
#include "style/theme.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"
#include "ui/shape_sprites.hpp"

namespace {

using namespace kestrava;
using Clock = std::chrono::steady_clock;

constexpr Id kGuild{5000};

// A server I own with `rows` rows: a category every 20 rows, the rest text
// channels, every seventh unread.
Store server_of(int rows) {
    Store store;
    store.me = discord::model::User{};
    store.me->id = Id(1);
    store.me->username = "me";
    discord::model::Guild guild;
    guild.id = kGuild;
    guild.name = "Bench";
    guild.owner_id = Id(1);
    std::uint64_t next = 10000;
    std::optional<Id> category;
    for (int i = 0; i < rows; ++i) {
        discord::model::Channel channel;
        channel.id = Id(next++);
        channel.guild_id = kGuild;
        channel.position = i;
        if (i % 20 == 0) {
            channel.type = discord::model::ChannelType::guild_category;
            channel.name = "Category " + std::to_string(i / 20);
            category = channel.id;
        } else {
            channel.type = discord::model::ChannelType::guild_text;
            channel.name = "channel-" + std::to_string(i);
            channel.parent_id = category;
            channel.last_message_id = Id(900);
            store.read_states[channel.id] = ReadState{Id(i % 7 == 0 ? 100 : 900), 0};
        }
        guild.channel_ids.push_back(channel.id);
        store.channels.emplace(channel.id, std::move(channel));
    }
    store.guild_ids.push_back(kGuild);
    store.guilds.emplace(kGuild, std::move(guild));
    return store;
}

class Frame {
public:
    explicit Frame(int rows)
        : store_(server_of(rows)),
          fonts_(1.0f, 8192, ondrel::text::fonts::FontDefinitions::builtin()),
          context_(fonts_, textures_) {
        imgui_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(imgui_);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {nav::kColumnWidth, 800};
        io.IniFilename = nullptr;
        ui::add_shape_sprites(*io.Fonts);
        ondrel_gl::imgui_bridge::install_imgui_font_texture(textures_);
    }
    ~Frame() { ImGui::DestroyContext(imgui_); }

    std::size_t run() {
        return kestrava::bench::imgui_frame(context_, imgui_, fonts_, "column", [&] {
            const StoreView view = store_.begin_frame();
            const nav::NavFrame frame{.view = view,
                                      .theme = style::builtin_themes()[0],
                                      .palette = palette_,
                                      .guild = kGuild,
                                      .channel = std::nullopt,
                                      .collapsed = {},
                                      .channel_scroll = {},
                                      .density = 1,
                                      .now = Clock::now(),
                                      .pixels_per_point = 1.0f,
                                      .plugins = {}};
            nav::NavActions actions;
            nav::draw_channel_column(frame, state_, actions, {0, 0}, ImGui::GetIO().DisplaySize);
        }).size();
    }

private:
    Store store_;
    nav::NavPanelState state_;
    ui::Palette palette_ = ui::Palette::dark();
    ondrel::text::fonts::Fonts fonts_;
    ondrel::textures::TextureManager textures_;
    ui::Context context_;
    ImGuiContext* imgui_ = nullptr;
};

void BM_LongChannelListAgainstShort(benchmark::State& state) {
    Frame long_frame(2000), short_frame(50);
    kestrava::bench::long_against_short(state, long_frame, short_frame, 5, "primitives",
                                        "2,000 rows against 50; budget: long_to_short <= 1.5");
}
BENCHMARK(BM_LongChannelListAgainstShort)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
