// The text plugins on random bytes: link cleaning (and the address reader
// under it), replacement rules, unindenting, times and file names. Beyond
// not crashing: with no rules every link but a shop's "/ref=" one stays exactly as typed, an address
// read back from its serialised form serialises the same, unindenting twice
// changes nothing more, and text without a backtick keeps its times.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <date/tz.h>

#include "solvane/src/plugins/anonymise_file_names.hpp"
#include "solvane/src/plugins/clear_urls.hpp"
#include "solvane/src/plugins/send_timestamps.hpp"
#include "solvane/src/plugins/text_replace.hpp"
#include "solvane/src/plugins/unindent.hpp"
#include "solvane/src/plugins/web_url.hpp"

namespace {

using namespace solvane::plugins;

void require(bool condition) {
    if (!condition) std::abort();
}

// The first line of the input is the rules text of the plugins that take one.
void check(std::string_view input, std::uint8_t which) {
    const std::size_t cut = input.find('\x1F');
    const std::string_view rules = cut == std::string_view::npos ? std::string_view() : input.substr(0, cut);
    const std::string_view text = cut == std::string_view::npos ? input : input.substr(cut + 1);
    switch (which % 5) {
        case 0: {
            // Without rules only the shop's "/ref=" paths change.
            if (text.find("ref=") == std::string_view::npos) require(clear_urls::clean(text, {}) == text);
            const auto cleaned = clear_urls::clean(text, clear_urls::build_rules(rules));
            require(clear_urls::clean(text, clear_urls::build_rules(rules)) == cleaned);
            if (const auto url = web_url::parse(text)) {
                const std::string once = url->serialize();
                const auto again = web_url::parse(once);
                require(again && again->serialize() == once);
            }
            break;
        }
        case 1: {
            const auto parsed = text_replace::parse_rules(rules);
            for (const auto& rule : parsed) require(!rule.find.empty());
            const auto replaced = text_replace::apply_rules(text, parsed);
            if (!parsed.empty() && text.find(parsed.front().find) != std::string_view::npos)
                require(replaced.has_value());
            break;
        }
        case 2: {
            const std::string once = unindent::unindent(text);
            require(unindent::unindent(once) == once);
            if (text.find("```") == std::string_view::npos) require(once == text);
            break;
        }
        case 3: {
            static const auto* zone = date::locate_zone("Europe/Berlin");
            const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1774742400));
            const std::string replaced = send_timestamps::replace_times(text, now, *zone);
            if (text.find('`') == std::string_view::npos) require(replaced == text);
            break;
        }
        case 4: {
            const std::string name = anonymise_file_names::renamed(text, "base");
            require(name.find("base") != std::string::npos);
            require(name.size() <= text.size() + 4);
            const auto length = anonymise_file_names::name_length(static_cast<double>(rules.size()) - 3);
            require(anonymise_file_names::random_base(length, 0).size() == length);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    check(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), data[0]);
    return 0;
}
