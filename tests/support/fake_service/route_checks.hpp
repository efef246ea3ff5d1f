#pragma once
// What the scripted routes share: the service's refusal of a request without
// a token, its answer to a malformed one, and the test of a query part.

#include <string>

#include "support/fake_service/http_server.hpp"

namespace test_support {

inline HttpReply token_refused() { return HttpReply::json(401, R"({"message": "401: Unauthorized", "code": 0})"); }
inline HttpReply form_refused() { return HttpReply::json(400, R"({"message": "Invalid Form Body", "code": 50035})"); }

// The target's query holds `part` ("name=value") whole.
inline bool query_holds(const HttpRequestSeen& request, const std::string& part) {
    const auto at = request.target.find('?');
    return at != std::string::npos && ("&" + request.target.substr(at + 1) + "&").find("&" + part + "&") != std::string::npos;
}

}  // namespace test_support
