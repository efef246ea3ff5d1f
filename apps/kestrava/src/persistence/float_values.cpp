#include "persistence/float_values.hpp"

#include <charconv>
#include <cmath>

namespace kestrava::persistence {

boost::json::value f32_value(float number) {
    if (!std::isfinite(number)) return nullptr;
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
    // The double nearest to the float's shortest text prints as that same text.
    double widened = 0;
    std::from_chars(buffer, end, widened);
    return widened;
}

boost::json::value f32_widened_value(float number) {
    if (!std::isfinite(number)) return nullptr;
    return static_cast<double>(number);
}

}  // namespace kestrava::persistence
