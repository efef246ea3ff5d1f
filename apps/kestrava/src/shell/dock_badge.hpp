#pragma once
// The unread label of the program's icon. This platform has no Dock: the
// label goes into the window title, and a rise asks for the user's attention
// with the window's urgency hint.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/frame_clock.hpp"

namespace kestrava {
class StoreView;
}

namespace kestrava::shell {

struct DockBadge {
    enum class Kind : uint8_t { none, dot, count };
    Kind kind = Kind::none;
    uint32_t count = 0;  // with Kind::count
    bool operator==(const DockBadge&) const = default;
};

// "" for none, "•" for dot, the count in decimal.
std::string dock_label(const DockBadge& badge);

// The window title carrying the label: "(3) Kestrava", "• Kestrava", or the base alone.
std::string badged_title(std::string_view base_title, const DockBadge& badge);

// What the window offers for the label; the window loop implements it.
class BadgeWindow {
public:
    virtual ~BadgeWindow() = default;
    virtual void set_title(const std::string& title) = 0;
    virtual void request_attention() = 0;  // the urgency hint, until the window has focus
};

// Shows `badge` in the window title; asks for attention when the label rose
// (a dot where there was none, a count where there was none or a lower one).
// Does nothing off the main thread.
void set_dock_badge(BadgeWindow& window, std::string_view base_title, const DockBadge& shown, const DockBadge& badge);

// The label the unread state asks for: none with the preference off or no
// active login; the mention total when above 0; a dot when an unmuted server
// has unread messages.
DockBadge wanted_badge(bool unread_badge_pref, bool active_login, const StoreView& store);

// Evaluates the label at most once a second and updates the window when it
// changed, or on the first evaluation.
class DockBadgeKeeper {
public:
    void update(Instant now, bool unread_badge_pref, bool active_login, const StoreView& store, BadgeWindow& window,
                std::string_view base_title);
    const DockBadge& shown() const { return shown_; }
    void reset() { *this = {}; }

private:
    std::optional<Instant> clock_;
    DockBadge shown_;
    bool evaluated_ = false;
};

}  // namespace kestrava::shell
