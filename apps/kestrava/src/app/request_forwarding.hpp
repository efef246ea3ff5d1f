#pragma once
// The keyed requests and toasts a window's host interface asks of App, forwarded
// once for every host that declares them with the same signatures.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <boost/json/value.hpp>

#include "app/app.hpp"

namespace kestrava::app {

template <class HostInterface>
class RequestForwarding : public HostInterface {
public:
    explicit RequestForwarding(App& app) : app_(app) {}

    const backend::Outcome<boost::json::value>* result(std::string_view key) const override { return app_.result(key); }
    std::optional<backend::Outcome<boost::json::value>> take_result(std::string_view key) override {
        return app_.take_result(key);
    }
    bool in_flight(std::string_view key) const override { return app_.in_flight(key); }
    void start_request(std::string_view key, backend::HttpMethod method, std::string path,
                       std::optional<boost::json::value> body) override {
        app_.start_request(key, method, std::move(path), std::move(body));
    }
    void request_once(std::string_view key, std::string path) override { app_.request_once(key, std::move(path)); }
    void replace_result(std::string key, boost::json::value value) override {
        app_.replace_result(std::move(key), std::move(value));
    }
    void push_toast(std::string text, bool is_error) override { app_.push_toast(std::move(text), is_error); }

protected:
    App& app_;
};

}  // namespace kestrava::app
