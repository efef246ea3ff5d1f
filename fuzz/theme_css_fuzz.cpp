// CSS themes on random bytes: the translation, the colour reader and the
// import collection. Beyond not crashing: translating is deterministic, every
// mapped token has its override, the font lists keep their limits and every
// import is an https address.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "solvane/src/theme/css_colour.hpp"
#include "solvane/src/theme/css_parse.hpp"
#include "solvane/src/theme/theme_translate.hpp"

namespace {

using namespace solvane::theme;

void require(bool condition) {
    if (!condition) std::abort();
}

void check_fonts(const std::vector<std::string>& names) {
    require(names.size() <= kMaxFonts);
    for (const auto& name : names) require(!name.empty() && name.size() <= kMaxFontName);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const Translation translation = translate(text);
    require(translate(text) == translation);
    require(translation.mapped.size() <= slots().size());
    require(translation.overrides.size() == translation.mapped.size());
    for (const auto& mapped : translation.mapped) {
        const auto found = translation.overrides.find(mapped.token);
        require(found != translation.overrides.end() && found->second == mapped.color);
    }
    check_fonts(translation.fonts);
    check_fonts(translation.code_fonts);

    for (const auto& target : extract_imports(text)) require(target.starts_with("https://"));

    const auto colour = parse_color(text);
    require(parse_color(text) == colour);
    if (const auto calc = eval_calc(text)) require(calc->end <= text.size());
    return 0;
}
