#pragma once
// The service's connected-accounts routes on the fake HTTP server, as the
// service documents them: authorize (an https sign-in address carrying a
// fresh "state"), the provider's callback (the code and state the provider
// handed back, checked), the account list, domains (400 with the "proof" to
// publish until it is found, then 204) and refresh (204 for a known account).
// The provider side is the test's: after the user signs in there, the service
// pushes USER_CONNECTIONS_CALLBACK, whose data provider_callback gives.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include "support/fake_service/http_server.hpp"

namespace test_support {

class FakeConnections {
public:
    // Routes the providers' authorize and callback paths and the account
    // routes on `http` (its unrouted requests go through this object first).
    FakeConnections(HttpServer& http, std::vector<std::string> providers);

    // The data of USER_CONNECTIONS_CALLBACK once the user has signed in at
    // the provider after the latest authorize of `type`: {provider, code,
    // state}; the account created by the callback is named `account_id`.
    std::optional<boost::json::value> provider_callback(std::string_view type, std::string account_id);
    // The proof asked of a domain; found once verify_domain is called.
    std::string proof_of(std::string_view domain) const;
    void verify_domain(std::string domain);

    boost::json::array accounts() const;
    std::size_t callbacks() const;
    std::size_t refreshes_of(std::string_view type, std::string_view id) const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace test_support
