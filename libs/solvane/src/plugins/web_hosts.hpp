#pragma once
// The web pages Translate and ReverseImageSearch open: each service's
// https origin and its fixed path and query, the text or address appended.

#include <array>
#include <string_view>

namespace solvane::plugins::web_hosts {

inline constexpr std::string_view kTranslatePage = "https://translate.google.com";

struct SearchPage {
    std::string_view key;
    std::string_view label;
    std::string_view prefix;
};

inline constexpr std::array<SearchPage, 6> kSearchPages{{
    {"google", "Google Lens", "https://lens.google.com/uploadbyurl?url="},
    {"yandex", "Yandex", "https://yandex.com/images/search?rpt=imageview&url="},
    {"tineye", "TinEye", "https://tineye.com/search?url="},
    {"bing", "Bing", "https://www.bing.com/images/search?view=detailv2&iss=sbi&form=SBIVSP&sbisrc=UrlPaste&q=imgurl:"},
    {"saucenao", "SauceNAO", "https://saucenao.com/search.php?url="},
    {"iqdb", "IQDB", "https://iqdb.org/?url="},
}};

}  // namespace solvane::plugins::web_hosts
