#pragma once
// The fixed causes a library fails with, each beside the catalogue key the
// interface shows for it; a cause outside the table (a device's or the
// system's own message) is shown as it came.

#include <span>
#include <string>
#include <string_view>

namespace kestrava::backend {

struct ShownReason {
    std::string_view cause;
    const char* key;  // i18n::marked
};

// The cause in the interface language.
std::string shown_reason(std::string_view cause, std::span<const ShownReason> table);

// A camera that did not start, a share or stream that ended, and a Spotify call that failed, in the
// interface language.
std::string camera_failure(std::string_view cause);
std::string share_failure(std::string_view cause);
std::string spotify_failure(std::string_view cause);

}  // namespace kestrava::backend
