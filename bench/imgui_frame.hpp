#pragma once
// One toolkit frame around a benchmark's drawing, as the window runs it: the
// widget context's and the fonts' passes, one undecorated window over the
// display, then the draw data turned into the painter's primitives.

#include <benchmark/benchmark.h>
#include <imgui/imgui.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "text_render/gl/imgui_bridge.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"

namespace kestrava::bench {

template <class Draw>
auto imgui_frame(ui::Context& context, ImGuiContext* imgui, ondrel::text::fonts::Fonts& fonts, const char* window,
                 Draw&& draw) {
    ui::ContextScope scope(context);
    ImGui::SetCurrentContext(imgui);
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    fonts.begin_pass(1.0f, 8192);
    ImGui::NewFrame();
    context.begin_pass();
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin(window, nullptr, ImGuiWindowFlags_NoDecoration);
    draw();
    ImGui::End();
    context.end_pass();
    ImGui::Render();
    (void)fonts.font_image_delta();
    return ondrel_gl::imgui_bridge::primitives_from_draw_data(*ImGui::GetDrawData(), fonts.font_image_size());
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Times a long frame against a short one, alternately, after `warm_ups`
// frames of each; counters long_us, short_us, their median ratio
// long_to_short, and each run's last `count_name` (what run() returned).
template <class Frame>
void long_against_short(benchmark::State& state, Frame& long_frame, Frame& short_frame, int warm_ups,
                        const std::string& count_name, const std::string& label) {
    using Clock = std::chrono::steady_clock;
    for (int warm = 0; warm < warm_ups; ++warm) {
        long_frame.run();
        short_frame.run();
    }
    std::vector<double> long_us, short_us, ratios;
    std::size_t long_count = 0, short_count = 0;
    for (auto _ : state) {
        const auto short_start = Clock::now();
        short_count = short_frame.run();
        const std::chrono::duration<double, std::micro> short_time = Clock::now() - short_start;
        const auto long_start = Clock::now();
        long_count = long_frame.run();
        const std::chrono::duration<double, std::micro> long_time = Clock::now() - long_start;
        short_us.push_back(short_time.count());
        long_us.push_back(long_time.count());
        ratios.push_back(long_time.count() / short_time.count());
    }
    state.counters["short_us"] = median(short_us);
    state.counters["long_us"] = median(long_us);
    state.counters["long_to_short"] = median(ratios);
    state.counters["long_" + count_name] = static_cast<double>(long_count);
    state.counters["short_" + count_name] = static_cast<double>(short_count);
    state.SetLabel(label);
}

}  // namespace kestrava::bench
