#pragma once
// The Connected Apps page: the accounts of other platforms (drawn by the
// host's Connections section), the switch that detects them, and the apps
// the user has authorised with what each may do.

#include <optional>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "style/theme.hpp"

namespace kestrava::settings {

class Host;

// One authorised app as its card shows it.
struct AuthorisedApp {
    std::string token_id;
    std::string name;  // "Unknown app" (translated) when the token names none
    std::string description;
    std::vector<std::string> scopes;
};
// The cards of a GET /oauth2/tokens answer, in its order; elements that are
// not objects still get a card.
std::vector<AuthorisedApp> authorised_apps(const boost::json::value& tokens);

// A click on the Deauthorise button of `id`: the armed row's second click
// confirms it (its id written to `confirmed`); any other click arms this row
// alone.
void deauthorise_click(std::string& pending, const std::string& id, std::optional<std::string>& confirmed);

void connected_apps_page(Host& host, const style::Theme& theme);

}  // namespace kestrava::settings
