/*
 * Checks that file_error_text translates a few common error codes and passes other codes through
 * as the system's own message. The interface language is shared, so the test notes it first and
 * puts it back at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <system_error>

#include "i18n/file_errors.hpp"
#include "i18n/i18n.hpp"

namespace {

// The common reasons read in the interface language; any other is the system's text.
TEST(FileErrors, TheCommonReasonsReadInTheInterfaceLanguage) {
    struct Case {
        std::errc error;
        const char* japanese;
    };
    // Two different codes, permission_denied and operation_not_permitted, share one text.
    const Case cases[]{
        {std::errc::no_such_file_or_directory, "ファイルが存在しません"},
        {std::errc::permission_denied, "アクセスが拒否されました"},
        {std::errc::operation_not_permitted, "アクセスが拒否されました"},
        {std::errc::is_a_directory, "ファイルではなくフォルダーです"},
    };
    const auto before = kestrava::i18n::current_language_code();
    kestrava::i18n::set_language("ja");
    // EXPECT lets the test run on after a mismatch; stopping early would skip the last line and
    // leave Japanese set.
    for (const auto& c : cases)
        EXPECT_EQ(kestrava::i18n::file_error_text(std::make_error_code(c.error)), c.japanese)
            << std::make_error_code(c.error).message();
    // Compared with the code's own message, as that wording differs between systems.
    const auto other = std::make_error_code(std::errc::io_error);
    EXPECT_EQ(kestrava::i18n::file_error_text(other), other.message());
    kestrava::i18n::set_language("en-US");
    EXPECT_EQ(kestrava::i18n::file_error_text(std::make_error_code(std::errc::no_such_file_or_directory)),
              "the file doesn't exist");
    kestrava::i18n::set_language(before ? std::string(*before) : std::string("xx"));
}

}  // namespace
