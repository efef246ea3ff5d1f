#pragma once
// The Connections section's dialogs: the unlink confirmation, the Bluesky
// handle and the domain with its proof step. They draw and report what the
// user did; the section keeps their state and sends the requests.

#include <optional>
#include <string>
#include <string_view>

namespace kestrava::style {
struct Theme;
}

namespace kestrava::connections {

struct UnlinkReport {
    bool cancel = false;
    bool unlink = false;
};
UnlinkReport unlink_dialog(const style::Theme& theme, std::string_view platform, float width);

struct HandleReport {
    bool cancel = false;
    bool next = false;
};
HandleReport handle_dialog(const style::Theme& theme, std::string& handle, const std::optional<std::string>& error,
                           bool busy, bool valid, float width);

struct DomainReport {
    bool cancel = false;
    bool submit = false;         // Next or Verify
    bool switch_method = false;  // DNS ⇄ HTTPS
};
DomainReport domain_dialog(const style::Theme& theme, std::string& domain, const std::optional<std::string>& proof,
                           bool use_https, const std::optional<std::string>& error, bool busy, float width);

// Whether a value copied at `copied_at` still reads "Copied" at `now` (2 seconds).
bool still_copied(std::optional<double> copied_at, double now);

}  // namespace kestrava::connections
