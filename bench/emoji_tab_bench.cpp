// The emoji tab's frame (search row, rail, grid, footer) over the standard
// categories and 40 servers of 50 custom emoji each, at the top of the grid
// and scrolled to the Flags section, from warm image caches. Only the visible
// rows are laid out and painted, so both frames cost about the same.
//
// Budget: flags_to_top at most 1.2 (median of the iterations).

#include <benchmark/benchmark.h>

#include <imgui/imgui.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "picker_context.hpp"
#include "picker/emoji_tab.hpp"

namespace {

using namespace kestrava::ui;
using namespace kestrava::ui::expression;
using Clock = std::chrono::steady_clock;

// The data both frames draw from. The emoji lists are complete before servers is built from them,
// so the outer vector no longer grows and moves them by then; sections is derived last, once its
// inputs are filled.
struct World {
    std::vector<std::vector<discord::model::GuildEmoji>> emoji;
    std::vector<EmojiServer> servers;
    std::vector<std::uint64_t> order;
    std::vector<std::string> recent{"👍", "🔥", "😭", "❤️", "😂", "👀", "🦀", "🎉"};
    std::vector<EmojiSection> sections;

    World() {
        for (std::uint64_t s = 0; s < 40; ++s) {
            std::vector<discord::model::GuildEmoji> list;
            for (std::uint64_t e = 0; e < 50; ++e) {
                discord::model::GuildEmoji emoji;
                // The stride of 100 leaves room for a server's 50 emoji, so ids never collide:
                // server 3, emoji 7 gives 5,000,000,307.
                emoji.id = discord::model::Id(5'000'000'000 + s * 100 + e);
                emoji.name = "emoji_" + std::to_string(s) + "_" + std::to_string(e);
                list.push_back(std::move(emoji));
            }
            emoji.push_back(std::move(list));
        }
        for (std::uint64_t s = 0; s < 40; ++s) {
            servers.push_back({100 + s, "Server " + std::to_string(s), std::nullopt, emoji[s]});
            order.push_back(100 + s);
        }
        EmojiSectionInputs in;
        in.servers = servers;
        in.server_order = order;
        in.recent = recent;
        // The first of the 40 servers, whose ids run from 100 to 139.
        in.current_server = 100;
        in.permissions = {100, false, true};
        sections = emoji_sections(in);
    }
};

// Draws the grid into fixed rectangles, so with one World two frames differ by the memory passed
// in. Search text and preview persist here across runs, while the scroll position sits in the
// caller's EmojiGridMemory.
class Frame {
public:
    std::size_t run(const World& world, EmojiGridMemory& memory) {
        return picker_.frame([&] {
            const EmojiGridRects rects{{16, 16, 482, 56}, {0, 69, 498, 438}, {1, 438, 497, 485}};
            benchmark::DoNotOptimize(emoji_grid(PickerColors::from(Palette::dark()), rects, "expr", world.sections, memory,
                                                search_, preview_, false));
        });
    }

private:
    kestrava::bench::PickerContext picker_;
    std::string search_;
    std::optional<EmojiPreview> preview_;
};

// Takes a copy because it sorts, and needs at least one value. An even count yields the upper of
// the two middle values: 300 samples give index 150.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_EmojiTabScrolledToFlagsAgainstTop(benchmark::State& state) {
    const World world;
    // Each position has its own GUI context and warm caches.
    Frame top_frame, flags_frame;
    EmojiGridMemory top, flags;
    // Asks for the last section; the warm-up frames below carry out the jump before timing starts.
    flags.jump = world.sections.size() - 1;
    for (int warm = 0; warm < 4; ++warm) {
        top_frame.run(world, top);
        flags_frame.run(world, flags);
    }
    // Without this check, a jump that had not landed would time some other position, and the ratio
    // would say nothing about the end of the grid.
    if (flags.active != world.sections.size() - 1) {
        state.SkipWithError("the grid did not reach the Flags section");
        return;
    }
    std::vector<double> top_us, flags_us, ratios;
    for (auto _ : state) {
        const auto a = Clock::now();
        benchmark::DoNotOptimize(top_frame.run(world, top));
        const std::chrono::duration<double, std::micro> at_top = Clock::now() - a;
        const auto b = Clock::now();
        benchmark::DoNotOptimize(flags_frame.run(world, flags));
        const std::chrono::duration<double, std::micro> at_flags = Clock::now() - b;
        top_us.push_back(at_top.count());
        flags_us.push_back(at_flags.count());
        // Taken within one iteration, so a slowdown spanning both frames largely cancels: 110 us
        // against 100 us gives 1.1. The median of these ratios can differ from flags_us divided by
        // top_us.
        ratios.push_back(at_flags.count() / at_top.count());
    }
    std::size_t tiles = 0;
    for (const auto& s : world.sections) tiles += s.items.size();
    state.counters["top_us"] = median(top_us);
    state.counters["flags_us"] = median(flags_us);
    state.counters["flags_to_top"] = median(ratios);
    state.counters["tiles"] = static_cast<double>(tiles);
    state.counters["scroll_offset"] = flags.scroll_offset;
    state.SetLabel("budget: flags_to_top <= 1.2");
}
BENCHMARK(BM_EmojiTabScrolledToFlagsAgainstTop)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
