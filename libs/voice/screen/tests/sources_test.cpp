/*
 * Checks the list of shareable displays and windows that build_source_list makes and the text
 * cleaning done by clean_text. The window helper gives a titled window with another program's pid,
 * so a case need only spoil the property it is about. The names helper reduces a list to its
 * names, so comparisons cover the order as well as the content.
 */
#include <gtest/gtest.h>

#include "voice/screen/sources.hpp"

using namespace voice::screen;

namespace {

WindowInfo window(uint32_t id, std::string title, std::string application = {}, std::optional<int64_t> pid = 10) {
    return {id, true, true, 640, 480, std::move(title), std::move(application), pid};
}

std::vector<std::string> names(const std::vector<NativeSource>& list) {
    std::vector<std::string> out;
    for (const auto& source : list) out.push_back(source.name);
    return out;
}

}  // namespace

TEST(ScreenSources, DisplaysAreNamedByCountAndPosition) {
    struct Case {
        std::vector<DisplayInfo> displays;
        std::vector<std::string> names;
    } cases[] = {{{{1}}, {"Entire screen"}},
                 {{{1}, {2}}, {"Screen 1", "Screen 2"}},
                 {{{0}, {7}, {9}}, {"Screen 2", "Screen 3"}}};
    // In the third case the display with id 0 is left out but still counts, so ids 7 and 9 keep
    // positions 2 and 3. A lone display gets no number.
    for (const auto& c : cases) EXPECT_EQ(names(build_source_list(c.displays, {}, 1)), c.names);
}

TEST(ScreenSources, OnlyTitledVisibleOrdinaryWindowsOfOtherProgramsAreListed) {
    auto hidden = window(2, "hidden");
    hidden.viewable = false;
    auto thin = window(3, "thin");
    thin.width = 1;
    auto panel = window(4, "panel");
    panel.ordinary = false;
    const std::vector<WindowInfo> windows = {
        window(1, "Editor"), hidden, thin, panel, window(5, " \t\xE3\x80\x80"), window(6, "ours", "", 42),
        window(0, "no id"), window(7, "unknown pid", "", std::nullopt), window(8, "negative pid", "", -1),
        window(9, "doc", "Writer"), window(10, "Same", "Same")};
    // 42 is passed as the own pid, which drops "ours"; a missing pid or -1 matches nothing and
    // stays. When title and application are equal the name is given once.
    const auto list = build_source_list({{1}}, windows, 42);
    EXPECT_EQ(names(list), (std::vector<std::string>{"Entire screen", "Editor", "unknown pid", "negative pid",
                                                     "Writer \xE2\x80\x94 doc", "Same"}));
    EXPECT_EQ(list[1].kind, SourceKind::window);
    // The display also has number 1, so a number identifies a source only together with its kind.
    EXPECT_EQ(list[1].number, 1u);
}

TEST(ScreenSources, SeventyWindowsGiveSixtyThree) {
    std::vector<WindowInfo> windows;
    // Ids start at 1 because a window with id 0 is not listed. The display takes one of the 64
    // places, so w64 to w70 fall off the end.
    for (uint32_t i = 1; i <= 70; ++i) windows.push_back(window(i, "w" + std::to_string(i)));
    const auto list = build_source_list({{1}}, windows, 1);
    ASSERT_EQ(list.size(), 64u);
    EXPECT_EQ(list.back().name, "w63");
}

TEST(ScreenSources, UntrustedTextIsCleanedAndCutOnCharacterBoundaries) {
    const std::string euro = "\xE2\x82\xAC";  // 3 bytes
    std::string long_title(254, 'a');
    for (int i = 0; i < 16; ++i) long_title += euro;  // 302 bytes
    struct Case {
        std::string in;
        size_t limit;
        std::string out;
    } cases[] = {
        {long_title, 256, std::string(254, 'a')},  // the euro at 254..256 would end past 256
        {std::string(253, 'a') + euro + "b", 256, std::string(253, 'a') + euro},
        {"ok\xFFno", 256, "ok\xEF\xBF\xBDno"},          // stray byte
        {"\xC0\xAF", 256, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
        {"\xED\xA0\x80", 256, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
        {"\xE2\x82", 256, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // cut short
        {"\xF0\x9F\x98\x80", 256, "\xF0\x9F\x98\x80"},
        {"\xF0\x9F\x98\x80", 3, ""},
    };
    // A character that does not fit is dropped whole: 253 + 3 bytes fill 256 exactly, while a
    // 4-byte character under a limit of 3 leaves nothing. In the malformed cases each bad byte
    // becomes its own replacement character.
    for (const auto& c : cases) EXPECT_EQ(clean_text(c.in, c.limit), c.out) << c.in;
    // The application name and dash count against the same 256 bytes.
    const auto list = build_source_list({}, {window(1, std::string(250, 't'), "App")}, 1);
    ASSERT_EQ(list.size(), 1u);
    // "App" and the spaced dash take 3 + 5 = 8 bytes, so 248 of the 250 t's remain.
    EXPECT_EQ(list[0].name.size(), 256u);
    EXPECT_TRUE(list[0].name.starts_with("App \xE2\x80\x94 ttt"));
}
