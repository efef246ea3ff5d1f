#pragma once
// Shared fixtures of the text tests: font sets over the built-in faces, and
// faces read from the system fonts scripts/setup installs.

#include <memory>
#include <string>
#include <vector>

#include "text_render/text/fonts.hpp"
#include "util/file_io.hpp"

namespace text_test {

using namespace ondrel::text::fonts;

inline const char* const kNotoSansArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
inline const char* const kNotoSansHebrew = "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf";
inline const char* const kNotoSansCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Read in one go: byte by byte through a stream iterator, the CJK face alone
// took seconds of every test process.
inline std::vector<std::uint8_t> read_bytes(const std::string& path) {
    const auto content = util::read_file(path);
    if (!content) return {};
    return {content->begin(), content->end()};
}

// The built-in definitions plus Arabic, Hebrew and CJK fallbacks read from the
// system, appended to both families.
inline FontDefinitions definitions_with_fallbacks() {
    FontDefinitions defs = FontDefinitions::builtin();
    const std::pair<const char*, const char*> extra[] = {
        {"NotoSansArabic", kNotoSansArabic}, {"NotoSansHebrew", kNotoSansHebrew}, {"NotoSansCJK", kNotoSansCjk}};
    for (const auto& [name, path] : extra) {
        defs.font_data.emplace(name, FontData::from_owned(read_bytes(path)));
        for (auto& [family, faces] : defs.families) faces.push_back(name);
    }
    return defs;
}

// A font set at `ppp` pixels per point with an 8192-wide atlas.
inline std::unique_ptr<FontsImpl> make_fonts(float ppp = 1.0f, bool fallbacks = false) {
    return std::make_unique<FontsImpl>(ppp, 8192, fallbacks ? definitions_with_fallbacks() : FontDefinitions::builtin());
}

}  // namespace text_test
