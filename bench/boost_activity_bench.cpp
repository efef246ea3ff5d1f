// A frame of the boost page's booster activity with 5,000 entries against the
// same frame with 20, both in a scroll area 400 high: only the rows inside
// the visible part are laid out, so the long list must cost at most 1.1 times
// the short one. Both are full ImGui frames turned into the painter's
// primitives and timed side by side in each iteration.
//
// Budget: long_to_short at most 1.1 (median of the iterations).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "i18n/dates.hpp"
#include "imgui_frame.hpp"
#include "pages/boost_page_view.hpp"
#include "picker_context.hpp"
#include "store/store.hpp"
#include "style/theme.hpp"

namespace {

using namespace kestrava;
namespace b = pages::boosts;

std::vector<b::ActivityEntry> boosters(int count) {
    std::vector<b::ActivityEntry> entries;
    for (int i = 0; i < count; ++i) {
        b::ActivityEntry entry;
        entry.user.id = discord::model::Id(1000 + static_cast<std::uint64_t>(i));
        entry.user.username = "booster_" + std::to_string(i);
        entry.kind = static_cast<std::uint8_t>(i % 3);
        entry.end_time = 1767000000000ll + i * 60000ll;
        entry.event_time = 1767000000000ll - i * 3600000ll;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The list in a toolkit context whose pictures are all ready (the icons draw).
class ActivityFrame {
public:
    explicit ActivityFrame(int count) : activity_(boosters(count)) {}

    std::size_t run() {
        return context_.frame([&] {
            const b::PageViewInputs inputs{.theme = style::builtin_themes()[0],
                                           .store = store_,
                                           .guild = discord::model::Id(10),
                                           .activity = activity_,
                                           .levels = levels_,
                                           .perks = perks_,
                                           .clock = clock_};
            std::vector<b::PageAction> actions;
            b::activity_area(inputs, 375, 400, actions);
        });
    }

private:
    std::vector<b::ActivityEntry> activity_;
    std::vector<b::PerkCard> levels_;
    std::vector<b::EntryCard> perks_;
    Store store_;
    i18n::Clock clock_{};
    kestrava::bench::PickerContext context_;
};

void BM_BoostActivityLongAgainstShort(benchmark::State& state) {
    ActivityFrame long_frame(5000), short_frame(20);
    kestrava::bench::long_against_short(state, long_frame, short_frame, 5, "primitives",
                                        "5,000 boosters against 20 in a 400-high list; budget: long_to_short <= 1.1");
}
BENCHMARK(BM_BoostActivityLongAgainstShort)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
