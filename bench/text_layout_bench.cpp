// The text stack lays out every visible text each frame through the galley
// cache. A 50-message chat page of mixed scripts is laid out cold (fresh font
// set: faces sized, glyphs rasterised, galleys built), with warm glyphs but an
// empty galley cache, and from the galley cache.
// Budget: the cached page costs under 5% of the cold one.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "text_render/text/fonts.hpp"

namespace {

using namespace ondrel::text::fonts;
using ondrel::Color32;

std::vector<std::uint8_t> read_bytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

FontDefinitions definitions() {
    static const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> fallbacks = {
        {"NotoSansArabic", read_bytes("/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf")},
        {"NotoSansHebrew", read_bytes("/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf")},
        {"NotoSansCJK", read_bytes("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")},
    };
    FontDefinitions defs = FontDefinitions::builtin();
    for (const auto& [name, bytes] : fallbacks) {
        // Static bytes: the buffers above live for the whole run.
        defs.font_data.emplace(name, FontData::from_static(bytes));
        for (auto& [family, faces] : defs.families) faces.push_back(name);
    }
    return defs;
}

const std::vector<std::string>& page() {
    static const std::vector<std::string> messages = [] {
        const char* bodies[] = {
            "Did anyone try the new build? The text looks much sharper with LCD antialiasing now.",
            "مرحبا! هل جربتم الإصدار الجديد؟ النص العربي يبدو رائعا 👍",
            "שלום לכולם, הפגישה נדחתה למחר בשעה 10:30",
            "明日の会議は午前十時からです。資料を確認してください。",
            "lol 😂😂 that's exactly what happened to me yesterday 🇫🇷 ❤️",
            ("Here's a longer message that wraps over several rows, mixing English with עברית and "
             "العربية and 日本語 so that every stage of the layout runs: bidi, shaping and CJK breaks."),
        };
        std::vector<std::string> out;
        for (int i = 0; i < 50; ++i) out.push_back("user" + std::to_string(i) + ": " + bodies[i % 6]);
        return out;
    }();
    return messages;
}

constexpr float kWrapWidth = 600.0f;
const FontId kFont{14.0f, FontFamily::proportional()};

void lay_out_page(Fonts& fonts) {
    for (const auto& message : page()) {
        benchmark::DoNotOptimize(fonts.layout(message, kFont, Color32::from_rgb(220, 220, 220), kWrapWidth));
    }
}

void BM_PageCold(benchmark::State& state) {
    const FontDefinitions defs = definitions();
    for (auto _ : state) {
        state.PauseTiming();
        auto fonts = std::make_unique<Fonts>(1.0f, 8192, defs);
        state.ResumeTiming();
        lay_out_page(*fonts);
        state.PauseTiming();
        fonts.reset();
        state.ResumeTiming();
    }
    state.SetLabel("cold: fresh font set");
}
BENCHMARK(BM_PageCold)->Unit(benchmark::kMicrosecond);

void BM_PageWarmGlyphsNoGalleyCache(benchmark::State& state) {
    Fonts fonts(1.0f, 8192, definitions());
    lay_out_page(fonts);
    for (auto _ : state) {
        fonts.begin_pass(1.0f, 8192);
        fonts.begin_pass(1.0f, 8192);  // two passes without use evict every galley
        lay_out_page(fonts);
    }
    state.SetLabel("glyphs cached, galleys laid out again");
}
BENCHMARK(BM_PageWarmGlyphsNoGalleyCache)->Unit(benchmark::kMicrosecond);

void BM_PageCached(benchmark::State& state) {
    Fonts fonts(1.0f, 8192, definitions());
    lay_out_page(fonts);
    for (auto _ : state) {
        fonts.begin_pass(1.0f, 8192);
        lay_out_page(fonts);
    }
    state.SetLabel("budget: under 5% of the cold page");
}
BENCHMARK(BM_PageCached)->Unit(benchmark::kMicrosecond);

}  // namespace
