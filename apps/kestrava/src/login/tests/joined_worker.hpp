#pragma once
// Runs a sign-in worker on a thread the test joins, so no worker outlives
// the test's process checks.

#include <thread>

#include "login/login_form.hpp"

namespace kestrava::login::testing {

class JoinedWorker {
public:
    ~JoinedWorker() {
        if (thread_.joinable()) thread_.join();
    }
    LoginForm::Starter starter() {
        return [this](std::function<void()> body) { thread_ = std::thread(std::move(body)); };
    }

private:
    std::thread thread_;
};

}  // namespace kestrava::login::testing
