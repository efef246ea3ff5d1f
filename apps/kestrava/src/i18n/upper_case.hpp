#pragma once
// Upper case as a language writes it, for headings and labels a person reads.

#include <string>
#include <string_view>

namespace kestrava::i18n {

// The text in upper case by Unicode's full mapping with the rules of the
// language whose locale code is `language` ("tr" maps i to İ, "el" drops the
// accents; ß becomes SS in every language). Bytes that are not UTF-8 are kept
// as they are.
std::string upper_case(std::string_view text, std::string_view language);
// The same in the current interface language.
std::string upper_case(std::string_view text);
// The text with its first letter in its title form, for a line that opens with
// a word its language writes in lower case ("lunes a las 10:28"). A text that
// does not open with a valid letter is kept as it is.
std::string first_letter_upper(std::string_view text);

}  // namespace kestrava::i18n
