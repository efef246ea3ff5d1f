#pragma once
// The Notifications page: desktop notifications (stored only), what the
// service notifies about, the interface sounds, the unread badge, the
// account's e-mail categories and the push timeout.

#include <cstddef>
#include <cstdint>
#include <optional>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "style/theme.hpp"

namespace kestrava::settings {

class Host;

inline constexpr std::string_view kEmailKey = "us:email";
inline constexpr std::string_view kEmailPatchKey = "us:email-patch";

// The push timeout in seconds as the page counts it: a non-negative whole
// number, else 600.
std::uint64_t afk_timeout_seconds(const std::optional<boost::json::value>& stored);
// The first of 60, 120, 180, 240, 300, 600 seconds that is at least `seconds`.
std::size_t afk_timeout_choice(std::uint64_t seconds);

// The drop-down's choice for the stored reaction setting: 0, 1 or 2 as
// stored, anything else "All Messages" (0).
std::size_t reaction_choice(std::uint64_t stored);

// The e-mail categories of a ready "us:email"; none while it is not ready.
const boost::json::object* email_categories(Host& host);
// The change "Unsubscribe" sends: every marketing category off; none when
// they already are (a missing key counts as off).
std::optional<boost::json::object> unsubscribe_change(const boost::json::object& categories);
// Shows the change at once and sends it.
void send_email_change(Host& host, const boost::json::object& change);
// The answer of a save: an error toasts and reads the settings again; the
// service's settings replace the shown ones.
void take_email_answer(Host& host);

// Plays the message chime as the preview of the sounds' switches, unless sounds are off.
void preview_message_sound(Host& host);

void notifications_page(Host& host, const style::Theme& theme);

}  // namespace kestrava::settings
