#pragma once
// The friends screen's dismissible notice that leads to the Blocked list, and
// the marker file that keeps it dismissed across runs.

#include <filesystem>
#include <optional>

#include "friends/friend_rows.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::friends {

inline constexpr const char* kBlockedNoticeFile = "blocked-notice-dismissed";

// Shown unless the marker file exists (and always without a data directory).
bool blocked_notice_visible(const std::optional<std::filesystem::path>& data_dir);
// Writes "1" into the marker file, creating the directory first; errors are ignored.
void dismiss_blocked_notice(const std::optional<std::filesystem::path>& data_dir);

// The card, 52 high and `width` wide, at the layout cursor: "Go to settings"
// yields kStoreByte with the Blocked tab, the dismiss button kDismissBlockedNotice.
std::optional<FriendAction> blocked_notice(const style::Theme& theme, float width);

}  // namespace kestrava::friends
