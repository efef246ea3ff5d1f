// The demo window in each language that has a file beside Portuguese: the
// catalogue switches at once, nothing it draws or looks up stays English, and
// the pictures show each script's letters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.hpp"
#include "i18n/i18n.hpp"
#include "window/window.hpp"
#include "portuguese_watch.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;

TEST(WindowLanguages, TheWindowRedrawsInEachLanguageAtOnce) {
    const std::vector<std::string> languages{"da", "de", "el",    "es-ES", "es-419", "fi", "fr", "hu", "id",
                                             "it", "nl", "no",    "pl",    "cs",     "ro", "sv-SE", "tr", "ru",
                                             "uk", "vi", "ja",    "ko",    "zh-CN",  "zh-TW", "bg", "hr", "lt",
                                             "hi", "th"};
    std::vector<std::string> english_friends;
    std::string english;  // what each language's window drew or looked up in English
    std::size_t index = 0;
    int since = 0;
    window_test::LanguageWatch watch(languages.front());
    window_test::run_in_channel("kestrava-languages", window_test::kGeneral, [&](Window& window, App&, int frame) {
        if (frame < 3) return true;
        if (index == languages.size()) return false;
        if (since == 0) {
            kestrava::i18n::set_language(languages[index]);
            window_test::LanguageWatch::english();  // the frames of the last language
            window_test::LanguageWatch::watch(languages[index]);
        }
        if (++since < 6 || !window_test::layers_still(window)) return frame < 2000;
        // Each of these languages words "Friends" otherwise.
        if (kestrava::i18n::tr("Friends") == std::string_view("Friends")) english_friends.push_back(languages[index]);
        if (const auto noted = window_test::LanguageWatch::english(); !noted.empty())
            english += languages[index] + ":\n" + noted;
        window_test::write_png(window, "kestrava-language-" + languages[index] + ".png");
        since = 0;
        ++index;
        return true;
    });
    kestrava::i18n::set_language("en-US");
    EXPECT_EQ(index, languages.size()) << "every language was shown";
    EXPECT_TRUE(english_friends.empty()) << "still English: " << (english_friends.empty() ? "" : english_friends.front());
    EXPECT_EQ(english, "") << "shown in English";
}

}  // namespace
