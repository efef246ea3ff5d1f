// Plain users, client statuses and activities, read without the general reader.

#include "discord/model/quick_readers.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace discord::model {

namespace {

namespace json = boost::json;

// The model reads an integer field from a JSON integer within the width only.
template <class Int>
bool fits_integer(const json::value& value) {
    if (const auto* u = value.if_uint64()) return *u <= std::numeric_limits<Int>::max();
    if (const auto* i = value.if_int64()) return *i >= 0 && static_cast<std::uint64_t>(*i) <= std::numeric_limits<Int>::max();
    return false;
}

template <class Int>
Int integer_of(const json::value& value) {
    return static_cast<Int>(value.is_uint64() ? value.get_uint64() : static_cast<std::uint64_t>(value.get_int64()));
}

bool is_text_or_null(const json::value& value) { return value.is_string() || value.is_null(); }

// Text or null, built in its place.
void assign_text(std::optional<std::string>& out, const json::value& value) {
    if (value.is_null()) {
        out.reset();
        return;
    }
    const auto& text = value.get_string();
    out.emplace(text.data(), text.size());
}

void assign_text(PlatformStatus& out, const json::value& value) {
    if (value.is_null()) out.reset();
    else out = std::string_view(value.get_string());
}

// The model's id rule: any JSON integer (a negative one by its bits) or a
// decimal text.
std::optional<Id> model_id(const json::value& value) {
    if (const auto* u = value.if_uint64()) return Id(*u);
    if (const auto* i = value.if_int64()) return Id(static_cast<std::uint64_t>(*i));
    if (const auto* text = value.if_string()) {
        const auto parsed = parse_decimal_u64(*text);
        if (parsed.status == DecimalParse::ok) return Id(parsed.value);
    }
    return std::nullopt;
}

enum class UserField : std::uint8_t {
    id,
    username,
    global_name,
    discriminator,
    avatar,
    bot,
    premium_type,
    banner,
    accent_color,
    bio,
    system,
    public_flags,
    other,  // a nested record or a key the model does not know
};

UserField user_field(std::string_view key) {
    struct Entry {
        std::string_view key;
        UserField field;
    };
    static constexpr Entry kFields[] = {
        {"id", UserField::id},
        {"username", UserField::username},
        {"global_name", UserField::global_name},
        {"discriminator", UserField::discriminator},
        {"avatar", UserField::avatar},
        {"bot", UserField::bot},
        {"premium_type", UserField::premium_type},
        {"banner", UserField::banner},
        {"accent_color", UserField::accent_color},
        {"bio", UserField::bio},
        {"system", UserField::system},
        {"public_flags", UserField::public_flags},
    };
    for (const auto& entry : kFields) {
        if (entry.key == key) return entry.field;
    }
    return UserField::other;
}

bool user_field_fits(UserField field, const json::value& value) {
    switch (field) {
    case UserField::id: return model_id(value).has_value();
    case UserField::username: return value.is_string();
    case UserField::global_name:
    case UserField::discriminator:
    case UserField::avatar:
    case UserField::banner:
    case UserField::bio: return is_text_or_null(value);
    case UserField::bot:
    case UserField::system: return value.is_bool();
    case UserField::premium_type: return value.is_null() || fits_integer<std::uint8_t>(value);
    case UserField::accent_color: return value.is_null() || fits_integer<std::uint32_t>(value);
    case UserField::public_flags: return fits_integer<std::uint64_t>(value);
    case UserField::other: return false;
    }
    return false;
}

template <class Int>
std::optional<Int> optional_integer(const json::value& value) {
    if (value.is_null()) return std::nullopt;
    return integer_of<Int>(value);
}

void assign_user_field(UserField field, const json::value& value, User& out) {
    switch (field) {
    case UserField::id: break;  // read once, by PlainUser::of
    case UserField::username: out.username.assign(value.get_string().data(), value.get_string().size()); break;
    case UserField::global_name: assign_text(out.global_name, value); break;
    case UserField::discriminator: assign_text(out.discriminator, value); break;
    case UserField::avatar: assign_text(out.avatar, value); break;
    case UserField::banner: assign_text(out.banner, value); break;
    case UserField::bio: assign_text(out.bio, value); break;
    case UserField::bot: out.bot = value.get_bool(); break;
    case UserField::system: out.system = value.get_bool(); break;
    case UserField::premium_type: out.premium_type = optional_integer<std::uint8_t>(value); break;
    case UserField::accent_color: out.accent_color = optional_integer<std::uint32_t>(value); break;
    case UserField::public_flags: out.public_flags = integer_of<std::uint64_t>(value); break;
    case UserField::other: break;
    }
}

enum class ActivityField : std::uint8_t {
    type,
    name,
    state,
    details,
    application_id,
    sync_id,
    flags,
    nested,  // emoji, timestamps, assets or party: taken when null only
    other,
};

constexpr std::size_t kActivityFields = 11;

ActivityField activity_field(std::string_view key) {
    switch (key.size()) {
    case 4:
        if (key == "type") return ActivityField::type;
        if (key == "name") return ActivityField::name;
        break;
    case 5:
        if (key == "state") return ActivityField::state;
        if (key == "flags") return ActivityField::flags;
        if (key == "emoji" || key == "party") return ActivityField::nested;
        break;
    case 6:
        if (key == "assets") return ActivityField::nested;
        break;
    case 7:
        if (key == "details") return ActivityField::details;
        if (key == "sync_id") return ActivityField::sync_id;
        break;
    case 10:
        if (key == "timestamps") return ActivityField::nested;
        break;
    case 14:
        if (key == "application_id") return ActivityField::application_id;
        break;
    }
    return ActivityField::other;
}

bool activity_field_fits(ActivityField field, const json::value& value) {
    switch (field) {
    case ActivityField::type: return fits_integer<std::uint8_t>(value);
    case ActivityField::name: return value.is_string();
    case ActivityField::state:
    case ActivityField::details:
    case ActivityField::sync_id: return is_text_or_null(value);
    case ActivityField::application_id: return value.is_null() || model_id(value).has_value();
    case ActivityField::flags: return fits_integer<std::uint32_t>(value);
    case ActivityField::nested: return value.is_null();
    case ActivityField::other: return false;
    }
    return false;
}

void assign_activity_field(ActivityField field, const json::value& value, Activity& out) {
    switch (field) {
    case ActivityField::type: out.type = static_cast<ActivityType>(integer_of<std::uint8_t>(value)); break;
    case ActivityField::name: out.name.assign(value.get_string().data(), value.get_string().size()); break;
    case ActivityField::state: assign_text(out.state, value); break;
    case ActivityField::details: assign_text(out.details, value); break;
    case ActivityField::sync_id: assign_text(out.sync_id, value); break;
    case ActivityField::application_id:
        out.application_id = value.is_null() ? std::nullopt : model_id(value);
        break;
    case ActivityField::flags: out.flags = integer_of<std::uint32_t>(value); break;
    case ActivityField::nested:  // null, which a default activity already holds
    case ActivityField::other: break;
    }
}

}  // namespace

std::optional<PlainUser> PlainUser::of(const json::object& object) {
    if (object.size() > kMaxMembers) return std::nullopt;
    PlainUser plain(object);
    std::size_t at = 0;
    for (const auto& member : object) {
        UserField field = user_field(member.key());
        if (!user_field_fits(field, member.value())) return std::nullopt;
        if (field == UserField::id) plain.id_ = *model_id(member.value());
        plain.fields_[at++] = static_cast<std::uint8_t>(field);
    }
    return plain;
}

void PlainUser::fill(User& out) const {
    out.id = id_;
    std::size_t at = 0;
    for (const auto& member : *object_) {
        auto field = static_cast<UserField>(fields_[at++]);
        if (field != UserField::id) assign_user_field(field, member.value(), out);
    }
}

bool read_plain_client_status(const json::object& object, ClientStatus& out) {
    for (const auto& member : object) {
        if (!is_text_or_null(member.value())) return false;
        const std::string_view key = member.key();
        if (key != "desktop" && key != "mobile" && key != "web" && key != "embedded") return false;
    }
    for (const auto& member : object) {
        const std::string_view key = member.key();
        auto& slot = key == "desktop" ? out.desktop : key == "mobile" ? out.mobile : key == "web" ? out.web : out.embedded;
        assign_text(slot, member.value());
    }
    return true;
}

bool read_plain_activity(const json::object& object, Activity& out) {
    if (object.size() > kActivityFields) return false;
    std::array<ActivityField, kActivityFields> fields;
    std::size_t at = 0;
    for (const auto& member : object) {
        ActivityField field = activity_field(member.key());
        if (!activity_field_fits(field, member.value())) return false;
        fields[at++] = field;
    }
    at = 0;
    for (const auto& member : object) assign_activity_field(fields[at++], member.value(), out);
    return true;
}

}  // namespace discord::model
