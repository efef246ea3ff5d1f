#pragma once
// A single owner of one record held in an allocation of its own, copied deeply:
// records that contain themselves (a message's referenced message, a
// component's accessory) hold their inner record this way. Empty means none.

#include <memory>
#include <optional>
#include <utility>

namespace discord::model {

template <class T>
class Box {
public:
    Box() = default;
    Box(std::nullptr_t) {}
    explicit Box(T value) : ptr_(std::make_unique<T>(std::move(value))) {}
    Box(const Box& other) : ptr_(other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr) {}
    Box(Box&&) noexcept = default;
    Box& operator=(const Box& other) {
        if (this != &other) ptr_ = other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr;
        return *this;
    }
    Box& operator=(Box&&) noexcept = default;
    Box& operator=(T value) {
        ptr_ = std::make_unique<T>(std::move(value));
        return *this;
    }
    // An optional record's forms, so that a field may be held either way.
    Box(std::nullopt_t) {}
    Box& operator=(std::nullopt_t) {
        ptr_.reset();
        return *this;
    }
    Box& operator=(std::optional<T> value) {
        if (value) ptr_ = std::make_unique<T>(std::move(*value));
        else ptr_.reset();
        return *this;
    }

    // Makes the box hold a default record and returns it.
    T& emplace() {
        ptr_ = std::make_unique<T>();
        return *ptr_;
    }
    void reset() { ptr_.reset(); }

    bool has_value() const { return ptr_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    T& operator*() const { return *ptr_; }
    T* operator->() const { return ptr_.get(); }
    T* get() const { return ptr_.get(); }

    friend bool operator==(const Box& a, const Box& b) {
        if (!a.ptr_ || !b.ptr_) return !a.ptr_ && !b.ptr_;
        return *a.ptr_ == *b.ptr_;
    }
    // As an optional record compares with a record: equal when it holds an equal one.
    friend bool operator==(const Box& a, const T& b) { return a.ptr_ && *a.ptr_ == b; }
    friend bool operator==(const Box& a, std::nullopt_t) { return !a.ptr_; }

private:
    std::unique_ptr<T> ptr_;
};

// Like Box but never empty: a record that is always present yet held apart
// (the message of a forwarded-message snapshot).
template <class T>
class Indirect {
public:
    Indirect() : ptr_(std::make_unique<T>()) {}
    explicit Indirect(T value) : ptr_(std::make_unique<T>(std::move(value))) {}
    Indirect(const Indirect& other) : ptr_(std::make_unique<T>(*other.ptr_)) {}
    Indirect(Indirect&& other) noexcept : ptr_(std::move(other.ptr_)) {}
    Indirect& operator=(const Indirect& other) {
        if (this != &other) ptr_ = std::make_unique<T>(*other.ptr_);
        return *this;
    }
    Indirect& operator=(Indirect&& other) noexcept {
        std::swap(ptr_, other.ptr_);
        return *this;
    }

    T& operator*() const { return *ptr_; }
    T* operator->() const { return ptr_.get(); }

    friend bool operator==(const Indirect& a, const Indirect& b) { return *a.ptr_ == *b.ptr_; }

private:
    // Only a moved-from Indirect is empty; it may only be assigned or destroyed.
    std::unique_ptr<T> ptr_;
};

}  // namespace discord::model
