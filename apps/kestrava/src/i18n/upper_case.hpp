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

}  // namespace kestrava::i18n
