// The expression picker's category rail over 200 servers against 5, at the
// rail's top and five rows high: only the rows in view are laid out and
// painted, so both cost about the same.
//
// Budget: long_to_short at most 1.1 (median of the iterations).

#include <benchmark/benchmark.h>

#include <imgui/imgui.h>

#include <string>
#include <vector>

#include "picker_context.hpp"
#include "picker/section.hpp"
#include "picker/section_view.hpp"

namespace {

using namespace kestrava::ui;
using namespace kestrava::ui::expression;

class RailFrame {
public:
    explicit RailFrame(std::size_t servers) {
        for (std::size_t s = 0; s < servers; ++s) {
            titles_.push_back("Server " + std::to_string(s));
            icons_.push_back(server_section_icon(100 + s, titles_.back(), s % 2 ? std::optional<std::string>("abc")
                                                                                   : std::nullopt));
        }
        for (std::size_t s = 0; s < servers; ++s) entries_.push_back({&icons_[s], titles_[s], s % 7 == 0});
    }

    std::size_t run() {
        return picker_.frame([&] {
            benchmark::DoNotOptimize(
                section_rail(PickerColors::from(Palette::dark()), {0, 111, 48, 311}, entries_, memory_));
        });
    }

private:
    kestrava::bench::PickerContext picker_;
    std::vector<std::string> titles_;
    std::vector<SectionIcon> icons_;
    std::vector<RailEntry> entries_;
    SectionGridMemory memory_;
};

void BM_PickerRailTwoHundredServersAgainstFive(benchmark::State& state) {
    RailFrame many(200), few(5);
    kestrava::bench::long_against_short(state, many, few, 4, "primitives", "budget: long_to_short <= 1.1");
}
BENCHMARK(BM_PickerRailTwoHundredServersAgainstFive)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
