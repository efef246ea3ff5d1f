#pragma once
// The block a settings page shows where its list is empty ("No Logs Yet",
// "No invites yet", "No Webhooks"): a title in capitals over its description.

#include <string_view>

#include "style/theme.hpp"

namespace kestrava::server_settings {

// 40 of space, the translated title upper-cased (bold 16, header_secondary),
// 6 of space, then the translated description (14, text_muted) wrapped.
void page_header(const style::Theme& theme, std::string_view title, std::string_view description);

}  // namespace kestrava::server_settings
