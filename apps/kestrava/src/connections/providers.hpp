#pragma once
// What the program knows of each connection provider by its type ("github"):
// its display name, and the detail lines shown under an account from its
// metadata.

#include <string>
#include <string_view>
#include <vector>

namespace boost::json {
class value;
}

namespace kestrava::connections {

// The provider's display name, or the type itself for one not known.
std::string provider_name(std::string_view type);

// "Member since 5 Mar 2021" from "created_at" and the counts line
// ("12,345 Followers   0 Likes"); none for metadata that is not an object.
std::vector<std::string> detail_lines(const boost::json::value* metadata);

// 1234567 as "1,234,567".
std::string grouped_thousands(std::uint64_t n);

}  // namespace kestrava::connections
