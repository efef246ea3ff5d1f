#pragma once
// The round colour-theme swatch of the settings pages: a disc of a gradient
// (or of one plain colour), ringed by its state.

#include <string_view>

#include "style/theme.hpp"
#include "ui/response.hpp"

namespace kestrava::ui::settings {

// A 48 × 48 swatch that senses clicks; `tooltip` is an English key shown
// translated on hover. Without a gradient (or one without stops) the disc is `plain`.
Response gradient_swatch(const style::Theme& theme, const style::Gradient* gradient, style::Colour plain, bool selected,
                         std::string_view tooltip);

}  // namespace kestrava::ui::settings
