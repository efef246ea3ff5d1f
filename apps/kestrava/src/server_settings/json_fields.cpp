/*
 * Reads single fields out of JSON without throwing on a missing key or an unexpected type. The
 * readers taking a value go through find or the ui::json helpers, those taking an object look the
 * key up directly, and the integer and id readers of both kinds share one conversion each.
 */
#include "server_settings/json_fields.hpp"

#include <charconv>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "ui/json_get.hpp"

namespace kestrava::server_settings::fields {

// Null stands both for a missing key and for a value that is no object; a field that is present
// but JSON null gives a pointer to it.
const boost::json::value* find(const boost::json::value& value, std::string_view key) {
    return value.is_object() ? value.get_object().if_contains(key) : nullptr;
}

namespace {

std::int64_t i64_of(const boost::json::value* field) {
    if (!field) return 0;
    if (field->is_int64()) return field->get_int64();
    if (field->is_uint64()) return static_cast<std::int64_t>(field->get_uint64());
    if (field->is_string()) {
        std::string_view text = field->get_string();
        std::int64_t out = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
        // The whole text must be a number that fits: "12" gives 12, while "12x", "" and an
        // overflowing text give 0. A floating-point value also ends as 0.
        return error == std::errc{} && end == text.data() + text.size() ? out : 0;
    }
    return 0;
}

std::optional<discord::model::Id> id_field(const boost::json::value* field) {
    if (!field) return std::nullopt;
    const auto id = ui::json::u64_of(*field);
    return id ? std::optional<discord::model::Id>(discord::model::Id(*id)) : std::nullopt;
}

}  // namespace

std::int64_t get_i64(const boost::json::value& value, std::string_view key) { return i64_of(find(value, key)); }

std::int64_t get_i64(const boost::json::object& object, std::string_view key) { return i64_of(object.if_contains(key)); }

bool get_bool(const boost::json::value& value, std::string_view key) {
    const auto* field = find(value, key);
    // Only a JSON true counts; 1 or "true" reads as false.
    return field && field->is_bool() && field->get_bool();
}

std::string get_text(const boost::json::value& value, std::string_view key) {
    return std::string(ui::json::get_str(value, key));
}

std::optional<std::uint64_t> id_of(const boost::json::value& value) { return ui::json::u64_of(value); }

std::optional<discord::model::Id> get_id(const boost::json::value& value, std::string_view key) {
    return id_field(find(value, key));
}

std::optional<discord::model::Id> get_id(const boost::json::object& object, std::string_view key) {
    return id_field(object.if_contains(key));
}

std::string get_text(const boost::json::object& object, std::string_view key) {
    const auto* field = object.if_contains(key);
    return field && field->is_string() ? std::string(field->get_string()) : std::string();
}

std::vector<std::string> get_texts(const boost::json::value& value, std::string_view key) {
    std::vector<std::string> out;
    if (const boost::json::value* list = find(value, key); list && list->is_array())
        for (const auto& item : list->get_array())
            if (item.is_string()) out.emplace_back(item.get_string());
    return out;
}

}  // namespace kestrava::server_settings::fields
