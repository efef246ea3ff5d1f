// A frame of the chat view scrolled into a channel of 10,000 messages against
// the same frame over a channel of 50: the list lays out only the rows near
// the view, so the long channel must cost about what the short one does.
// Both are full ImGui frames turned into the painter's primitives, timed side
// by side in each iteration.
//
// Budget: long_to_short at most 1.2 (median of the iterations).

#include <benchmark/benchmark.h>

#include <imgui/imgui.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "imgui_frame.hpp"
#include "chat/chat_view.hpp"
#include "content/message_actions.hpp"
#include "store/store.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/paint/textures.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"
#include "ui/shape_sprites.hpp"

namespace {

using namespace kestrava;
using Clock = std::chrono::steady_clock;

constexpr Id kChannel{7000};

// A channel of `count` messages by four authors, a few minutes apart, some
// with markdown and code.
Store channel_of(int count) {
    Store store;
    store.me = discord::model::User{};
    store.me->id = Id(1);
    store.me->username = "me";
    discord::model::Channel channel;
    channel.id = kChannel;
    channel.name = "bench";
    store.channels.emplace(kChannel, channel);
    MessageList& list = store.messages[kChannel];
    list.loaded = true;
    for (int i = 0; i < count; ++i) {
        discord::model::Message message;
        message.id = Id(((1'000'000'000ull + static_cast<std::uint64_t>(i) * 150'000) << 22) | 1);
        message.channel_id = kChannel;
        message.author.id = Id(10 + (i / 3) % 4);
        message.author.username = "author" + std::to_string((i / 3) % 4);
        message.timestamp = "2026-12-18T10:00:00+00:00";
        message.content = i % 5 == 0 ? "Some **bold** and `code` in message " + std::to_string(i)
                                     : "A plain line of chat, number " + std::to_string(i);
        list.messages.push_back(std::move(message));
    }
    return store;
}

class Frame {
public:
    explicit Frame(int count)
        : store_(channel_of(count)),
          fonts_(1.0f, 8192, ondrel::text::fonts::FontDefinitions::builtin()),
          context_(fonts_, textures_) {
        imgui_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(imgui_);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {900, 700};
        io.IniFilename = nullptr;
        ui::add_shape_sprites(*io.Fonts);
        ondrel_gl::imgui_bridge::install_imgui_font_texture(textures_);
    }
    ~Frame() { ImGui::DestroyContext(imgui_); }

    std::size_t run() {
        (void)kestrava::bench::imgui_frame(context_, imgui_, fonts_, "chat", [&] {
            (void)view_.show({.store = store_,
                              .channel_id = kChannel,
                              .palette = palette_,
                              .message_state = messages_,
                              .now_seconds = 0,
                              .slash_commands = nullptr,
                              .desktop = {},
                              .tracking = tracking_});
        });
        return static_cast<std::size_t>(ImGui::GetDrawData()->TotalVtxCount);
    }

private:
    Store store_;
    chat::ChatView view_;
    content::MessageActions messages_;
    chat::ScrollTracking tracking_;
    ui::Palette palette_ = ui::Palette::dark();
    ondrel::text::fonts::Fonts fonts_;
    ondrel::textures::TextureManager textures_;
    ui::Context context_;
    ImGuiContext* imgui_ = nullptr;
};

void BM_LongChannelAgainstShort(benchmark::State& state) {
    Frame long_frame(10'000), short_frame(50);
    // The first frames measure every row once; afterwards the view rests at the bottom.
    kestrava::bench::long_against_short(state, long_frame, short_frame, 10, "vertices",
                                        "10,000 messages against 50; budget: long_to_short <= 1.2");
}
BENCHMARK(BM_LongChannelAgainstShort)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
