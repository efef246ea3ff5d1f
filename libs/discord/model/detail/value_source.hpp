/*
 * Presents an already parsed Boost.JSON tree through calls that TextSource also has, so reading
 * code can be written once for both. A source stands over one value, array or object: peek tells
 * its kind, a scalar getter or take call fetches it, and the two loops hand a fresh child source
 * to a callback. No read position is kept. Failure travels up as false, with the message left in a
 * single ReadError that the caller owns and that parent and child sources share.
 */
#pragma once
// Reading from a JSON value: consumed (free-form values are moved out) or only
// looked at (everything is copied). Members of an object count as visited in
// ascending byte order of their keys: when several fail, the error of the
// smallest key is the one reported.

#include <boost/json/value.hpp>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "discord/model/detail/describe.hpp"
#include "discord/model/reading.hpp"

namespace discord::model::detail {

// Consume decides the constness of the three types below. With false they are const, so std::move
// on them binds to the copying constructors and the tree stays as it was.
template <bool Consume>
class ValueSource {
public:
    // TextSource has true here, which lets a template over either source branch at compile time.
    static constexpr bool is_text = false;
    using Json = std::conditional_t<Consume, boost::json::value, const boost::json::value>;
    using Array = std::conditional_t<Consume, boost::json::array, const boost::json::array>;
    using Object = std::conditional_t<Consume, boost::json::object, const boost::json::object>;

    ValueSource(Json& value, ReadError& error) : value_(&value), error_(&error) {}
    // A source over an array or object that is held outside a JSON value.
    ValueSource(Array& array, ReadError& error) : array_(&array), error_(&error) {}
    ValueSource(Object& object, ReadError& error) : object_(&object), error_(&error) {}

    bool peek(Kind& kind) const {
        // A held array or object is tested first because value_ is null in that case. Nothing is
        // consumed, so peek may be repeated.
        kind = array_ ? Kind::array : object_ ? Kind::object : kind_of(*value_);
        return true;
    }
    // This and the other scalar getters use Boost.JSON's unchecked access, so the kind from peek
    // has to match before one is called.
    bool boolean() const { return value_->get_bool(); }
    std::uint64_t uinteger() const {
        // A non-negative number may be stored as int64 and still count as uinteger: a stored int64
        // 5 takes the cast, while uint64 storage is read directly.
        return value_->is_uint64() ? value_->get_uint64() : static_cast<std::uint64_t>(value_->get_int64());
    }
    std::int64_t sinteger() const { return value_->get_int64(); }
    double floating() const { return value_->get_double(); }

    bool take_string(std::string& out) {
        const auto& text = value_->get_string();
        out.assign(text.data(), text.size());
        return true;
    }
    bool take_string_view(std::string_view& out, std::string&) {
        // The view points into the JSON string and lasts only while that value is neither changed
        // nor destroyed. The scratch string stays unused, since a parsed tree holds its strings
        // with escapes already decoded.
        out = value_->get_string();
        return true;
    }
    // There is nothing to step past: the loops below move on to the next child by themselves.
    bool skip() { return true; }
    bool skip_unknown() { return true; }

    // Record-owned values live in the default memory resource: a consumed value
    // moves when it already does, else it is copied.
    bool take_json(boost::json::value& out) {
        if (array_ || object_) {
            // The explicit storage_ptr selects the default resource. Without it, a moved container
            // would keep the memory resource of its source.
            out = array_ ? boost::json::value(std::move(*array_), boost::json::storage_ptr())
                         : boost::json::value(std::move(*object_), boost::json::storage_ptr());
            return true;
        }
        if constexpr (Consume)
            out = boost::json::value(std::move(*value_), boost::json::storage_ptr());
        else
            out = boost::json::value(*value_, boost::json::storage_ptr());
        return true;
    }

    template <class F>
    bool for_each_element(F&& f) {
        auto& array = elements();
        for (std::size_t index = 0; index < array.size(); ++index) {
            ValueSource element(array[index], *error_);
            // The first failing element ends the loop, so its error is the one left in *error_.
            if (!f(index, element)) return false;
        }
        return true;
    }

    template <class F>
    bool for_each_member(F&& f) {
        auto& object = object_ ? *object_ : value_->get_object();
        // This views a key inside the object, which stays put while the members' values are read
        // or moved out.
        std::optional<std::string_view> failed_key;
        ReadError first_error;
        for (auto& member : object) {
            ValueSource child(member.value(), *error_);
            if (f(member.key(), child)) continue;
            // The object iterates in insertion order, so a smaller key may still fail later. If
            // "b" and then "a" fail, the error of "b" is saved and then replaced; in the order
            // "a", "b" the second one is dropped.
            if (!failed_key || member.key() < *failed_key) {
                failed_key = member.key();
                first_error = std::move(*error_);
            }
        }
        // By now *error_ may hold the failure of a larger key, so the saved one is put back below.
        if (!failed_key) return true;
        *error_ = std::move(first_error);
        return false;
    }

    std::size_t array_size() const { return elements().size(); }

    bool fail(std::string message) {
        *error_ = ReadError{std::move(message), std::nullopt};
        return false;
    }
    bool fail_invalid_type(std::string_view expected) { return fail(invalid_type(describe(), expected)); }
    bool fail_invalid_value(std::string_view expected) { return fail(invalid_value(describe(), expected)); }
    // The length is that of the array this source stands over, so the call belongs on the array's
    // source and not on an element's.
    bool fail_surplus_element() { return fail(invalid_length(array_size(), "fewer elements in array")); }
    bool fail_invalid_length(std::size_t length, std::string_view expected) {
        return fail(invalid_length(length, expected));
    }
    bool adopt(ReadError error) {
        *error_ = std::move(error);
        return false;
    }

private:
    static Kind kind_of(const boost::json::value& value) {
        switch (value.kind()) {
        case boost::json::kind::null: return Kind::null;
        case boost::json::kind::bool_: return Kind::boolean;
        // The sign decides, not the storage: int64 -1 is sinteger, int64 0 is uinteger.
        case boost::json::kind::int64: return value.get_int64() < 0 ? Kind::sinteger : Kind::uinteger;
        case boost::json::kind::uint64: return Kind::uinteger;
        case boost::json::kind::double_: return Kind::floating;
        case boost::json::kind::string: return Kind::string;
        case boost::json::kind::array: return Kind::array;
        case boost::json::kind::object: return Kind::object;
        }
        return Kind::null;
    }

    // Without a held array, the value must already be known to be an array, as the access is
    // unchecked.
    Array& elements() const { return array_ ? *array_ : value_->get_array(); }

    std::string describe() const {
        if (array_ || object_) return std::string(found_kind(array_ ? Kind::array : Kind::object));
        switch (kind_of(*value_)) {
        case Kind::boolean: return found_bool(value_->get_bool());
        case Kind::uinteger: return found_uint(uinteger());
        case Kind::sinteger: return found_sint(value_->get_int64());
        case Kind::floating: return found_float(value_->get_double());
        case Kind::string: return found_string(value_->get_string());
        default: return std::string(found_kind(kind_of(*value_)));
        }
    }

    // Each constructor sets exactly one of these three pointers; the other two stay null.
    Json* value_ = nullptr;
    Array* array_ = nullptr;
    Object* object_ = nullptr;
    ReadError* error_;
};

using OwnedSource = ValueSource<true>;
using BorrowedSource = ValueSource<false>;

}  // namespace discord::model::detail
