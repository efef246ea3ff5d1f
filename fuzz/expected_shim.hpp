#pragma once
// Clang 14 with libstdc++ 12 lacks std::expected. The fuzz build (only) is
// compiled with this header forced in front of every file; it supplies the
// small part of std::expected the model uses. Normal builds never see it.

#include <version>

#if !defined(__cpp_lib_expected)
#include <exception>
#include <type_traits>
#include <utility>
#include <variant>

namespace std {

template <class E>
class unexpected {
public:
    constexpr explicit unexpected(E error) : error_(std::move(error)) {}
    constexpr E& error() & { return error_; }
    constexpr const E& error() const& { return error_; }
    constexpr E&& error() && { return std::move(error_); }

private:
    E error_;
};

template <class E>
unexpected(E) -> unexpected<E>;

template <class E>
class bad_expected_access : public std::exception {
public:
    const char* what() const noexcept override { return "bad expected access"; }
};

template <class T, class E>
class expected {
public:
    using value_type = T;
    using error_type = E;

    expected() : state_(std::in_place_index<0>) {}
    template <class U = T, class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<U>, expected> &&
                                                    std::is_constructible_v<T, U&&>>>
    expected(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
    template <class G>
    expected(const unexpected<G>& error) : state_(std::in_place_index<1>, error.error()) {}
    template <class G>
    expected(unexpected<G>&& error) : state_(std::in_place_index<1>, std::move(error).error()) {}

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }
    T& operator*() & { return std::get<0>(state_); }
    const T& operator*() const& { return std::get<0>(state_); }
    T&& operator*() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }
    T& value() & { return checked(), std::get<0>(state_); }
    const T& value() const& { return checked(), std::get<0>(state_); }
    T&& value() && { return checked(), std::get<0>(std::move(state_)); }
    template <class U>
    T value_or(U&& fallback) const& { return has_value() ? **this : static_cast<T>(std::forward<U>(fallback)); }
    E& error() & { return std::get<1>(state_); }
    const E& error() const& { return std::get<1>(state_); }
    E&& error() && { return std::get<1>(std::move(state_)); }

private:
    void checked() const {
        if (!has_value()) throw bad_expected_access<E>();
    }
    std::variant<T, E> state_;
};

template <class E>
class expected<void, E> {
public:
    using value_type = void;
    using error_type = E;

    expected() = default;
    template <class G>
    expected(const unexpected<G>& error) : error_(error.error()), failed_(true) {}
    template <class G>
    expected(unexpected<G>&& error) : error_(std::move(error).error()), failed_(true) {}

    bool has_value() const { return !failed_; }
    explicit operator bool() const { return has_value(); }
    void operator*() const {}
    void value() const {
        if (failed_) throw bad_expected_access<E>();
    }
    E& error() & { return error_; }
    const E& error() const& { return error_; }
    E&& error() && { return std::move(error_); }

private:
    E error_{};
    bool failed_ = false;
};

}  // namespace std
#endif
