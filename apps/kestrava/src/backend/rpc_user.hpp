#pragma once
// The signed-in user as local Rich Presence clients are told about it: the
// READY "user" object the interface hands over after each READY.

#include <mutex>

#include <boost/json/value.hpp>

namespace kestrava::backend {

class RpcUserRecord {
public:
    void set(boost::json::value user) {
        std::lock_guard lock(mutex_);
        user_ = std::move(user);
    }
    boost::json::value get() const {
        std::lock_guard lock(mutex_);
        return user_;
    }

private:
    mutable std::mutex mutex_;
    boost::json::value user_;
};

}  // namespace kestrava::backend
