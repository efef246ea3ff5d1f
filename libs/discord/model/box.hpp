#pragma once
// A single owner of one record held in an allocation of its own, copied deeply:
// records that contain themselves (a message's referenced message, a
// component's accessory) hold their inner record this way. Empty means none.

#include <memory>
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
