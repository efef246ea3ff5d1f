#pragma once

#include <string>
#include <string_view>

#include <boost/json/fwd.hpp>

namespace discord::http {

// Compact JSON text with every object's members in ascending byte order of
// their keys, the order the program writes the objects it builds.
std::string write_json(const boost::json::value& value);

// `text` with every byte sequence that is not valid UTF-8 replaced by U+FFFD.
std::string utf8_lossy(std::string text);

}  // namespace discord::http
