#pragma once
// Why a file could not be read, in the interface language: the system's own
// text (std::error_code::message) is English whatever the language.

#include <string>
#include <system_error>

namespace kestrava::i18n {

// The reason for the commonest failures through the catalogue, the system's
// text for the rest; lower-case, to follow a colon.
std::string file_error_text(const std::error_code& error);

}  // namespace kestrava::i18n
