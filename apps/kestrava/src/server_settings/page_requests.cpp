#include "server_settings/page_requests.hpp"

namespace kestrava::server_settings {

act::Call box_call(std::function<void(Host&)> run) { return act::Call{.run = std::move(run)}; }

std::string next_page_call_key() { return "ss:page-call:" + std::to_string(next_request_number()); }

void complete_call(Host& host, const std::string& key, const std::function<void(Answer)>& done) {
    auto answer = host.take_result(key);
    if (answer) done(std::move(*answer));
}

}  // namespace kestrava::server_settings
