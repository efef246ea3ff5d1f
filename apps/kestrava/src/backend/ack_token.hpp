#pragma once
// The token of the last acknowledgement answer, shared by the acknowledgement
// tasks of one backend loop. Its lock is taken in arrival order and held
// across a request, so acknowledgements run one after another.

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>

namespace kestrava::backend {

class AckToken {
public:
    // Network thread only.
    class Guard {
    public:
        explicit Guard(AckToken& owner) : owner_(&owner) {}
        Guard(Guard&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}
        Guard& operator=(Guard&&) = delete;
        ~Guard() {
            if (owner_) owner_->unlock();
        }
        std::optional<std::string>& token() { return owner_->token_; }

    private:
        AckToken* owner_;
    };

    boost::asio::awaitable<Guard> lock();

private:
    void unlock();

    bool locked_ = false;
    std::deque<std::shared_ptr<boost::asio::steady_timer>> waiting_;
    std::optional<std::string> token_;
};

}  // namespace kestrava::backend
