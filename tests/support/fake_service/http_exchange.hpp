#pragma once
// What the plain and the TLS fake servers share: a received request as the
// tests see it, and a scripted reply as the response written back.

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "support/fake_service/http_server.hpp"

namespace test_support {

inline HttpRequestSeen seen_request(boost::beast::http::request<boost::beast::http::string_body>& message) {
    HttpRequestSeen request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    request.path = request.target.substr(0, request.target.find('?'));
    for (const auto& field : message)
        request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    request.body = std::move(message.body());
    return request;
}

inline boost::beast::http::response<boost::beast::http::string_body> response_for(HttpReply reply, unsigned version,
                                                                                 bool keep_alive) {
    namespace bhttp = boost::beast::http;
    bhttp::response<bhttp::string_body> response{static_cast<bhttp::status>(reply.status), version};
    for (const auto& [name, value] : reply.headers) response.insert(name, value);
    response.body() = std::move(reply.body);
    response.keep_alive(keep_alive);
    response.prepare_payload();
    return response;
}

}  // namespace test_support
