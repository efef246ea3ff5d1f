#pragma once
// Clang 14 with libstdc++ 12 lacks std::expected. The fuzz build (only) is
// compiled with this header forced in front of every file; it supplies the
// small part of std::expected the model uses. Normal builds never see it.

#include <version>

#if !defined(__cpp_lib_expected)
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
    E& error() & { return std::get<1>(state_); }
    const E& error() const& { return std::get<1>(state_); }
    E&& error() && { return std::get<1>(std::move(state_)); }

private:
    std::variant<T, E> state_;
};

}  // namespace std
#endif
