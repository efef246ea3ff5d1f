#pragma once
// The sticker answers of the sample world: one standard pack, stickers of the
// sample server and of one other server.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

namespace kestrava::demo {

// The answer to a sticker request path ("/sticker-packs", "/stickers/<id>",
// "/stickers/<id>/guild"); "Unknown Sticker" for any other path.
std::expected<boost::json::value, std::string> stickers(std::string_view path);

// A sticker of the sample standard pack (Lottie).
boost::json::object standard_sticker(std::string_view id, std::string_view name);
// A sticker of the sample server 10.
boost::json::object guild_sticker(std::string_view id, std::string_view name, std::uint8_t format_type);
// The sample server's own stickers, as READY lists them with the server.
boost::json::array sample_server_stickers();

}  // namespace kestrava::demo
