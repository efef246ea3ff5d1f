#pragma once
// 32-bit floats as the local JSON files store them.

#include <boost/json/value.hpp>

namespace kestrava::persistence {

// A float as the shortest decimal that reads back to the same 32-bit value; null when not finite.
boost::json::value f32_value(float number);
// A float widened to 64 bits (1.1 becomes 1.100000023841858); null when not finite.
boost::json::value f32_widened_value(float number);

}  // namespace kestrava::persistence
