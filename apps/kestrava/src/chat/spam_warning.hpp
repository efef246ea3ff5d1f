#pragma once
// The cards that warn the user about a pace that risks the service's abuse
// limits: one card per kind of warning for up to a minute, "Got it" to drop
// it, and a choice to silence that kind for the rest of the run.

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "discord/http/guard.hpp"
#include "ui/palette.hpp"

namespace kestrava::chat {

inline constexpr std::chrono::seconds kWarningLifetime{60};

struct ShownWarning {
    discord::guard::Warning warning;
    std::chrono::steady_clock::time_point shown;
};

// A warning's title and text in the interface language.
std::string warning_title(discord::guard::Kind kind);
std::string warning_text(const discord::guard::Warning& warning);

class SpamWarnings {
public:
    // Takes new warnings: with the switch off they are dropped; a muted kind
    // is dropped; otherwise the new one replaces a shown one of its kind.
    void take(std::vector<discord::guard::Warning> warnings, bool enabled, std::chrono::steady_clock::time_point now);
    // Drops those shown for a minute; true while any remain (the view asks for frames).
    bool expire(std::chrono::steady_clock::time_point now);
    void dismiss(discord::guard::Kind kind);
    void mute(discord::guard::Kind kind);
    // The choices of one frame: the dismissed kind's warnings go (else the
    // muted kind's), and the muted kind is kept out from now on.
    void choose(std::optional<discord::guard::Kind> dismissed, std::optional<discord::guard::Kind> muted);

    const std::vector<ShownWarning>& shown() const { return shown_; }

private:
    void remove(discord::guard::Kind kind);
    std::vector<ShownWarning> shown_;
    std::set<discord::guard::Kind> muted_;
};

// A card: the sign's left margin, 400 of content and a right margin of 16.
inline constexpr float kCardSignMargin = 48;
inline constexpr float kSpamWarningCardWidth = kCardSignMargin + 400 + 16;
// Draws the cards at the layout cursor and applies the choices.
void spam_warning_cards(SpamWarnings& warnings, const ui::Palette& palette);

}  // namespace kestrava::chat
