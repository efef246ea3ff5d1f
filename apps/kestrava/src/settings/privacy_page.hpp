#pragma once
// The Data & Privacy page: the service's data-use consents, the synced
// privacy switches, the request for a copy of the account's data, whether
// other Kestrava users see that this account uses it, and who sees the full
// profile.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "i18n/i18n.hpp"
#include "style/theme.hpp"

namespace kestrava::settings {

class Host;
struct DataRequestPanel;

inline constexpr std::string_view kHarvestKey = "us:harvest";
inline constexpr std::string_view kHarvestPostKey = "us:harvest-post";

struct DataCategory {
    std::string_view label;
    std::string_view backend;
};
inline constexpr std::array<DataCategory, 7> kDataCategories{{
    {i18n::marked("Account"), "Account"},
    {i18n::marked("Your Activity"), "Analytics"},
    {i18n::marked("Activities"), "Activities"},
    {i18n::marked("Ads"), "Ads"},
    {i18n::marked("Messages"), "Messages"},
    {i18n::marked("Servers"), "Servers"},
    {i18n::marked("Support Tickets"), "Zendesk"},
}};

// The body of a data request: {"backends": [the ticked categories' names, in order]}.
boost::json::value data_request_body(const std::array<bool, 7>& ticked);
// "Request My Data" may be sent: something ticked, outside demo mode.
bool data_request_allowed(const std::array<bool, 7>& ticked, bool demo);
// The time of the data request already made ("created_at" when a text).
std::optional<std::string> data_request_time(Host& host);

// The Discoverable switch is on only while its inverted field is stored as 0.
bool discoverable_shown(std::optional<std::uint64_t> stored);

// The profile visibility shown: "profile_visibility" when a non-negative whole number, else 3.
std::uint64_t profile_visibility(Host& host);

// The inline form under the data request's row; true when "Request My Data" was clicked.
bool data_request_form(const style::Theme& theme, DataRequestPanel& panel, bool demo);

void privacy_page(Host& host, const style::Theme& theme);

}  // namespace kestrava::settings
