#include "server_settings/audit_log_page.hpp"

#include <date/tz.h>
#include <fmt/format.h>

#include <imgui/imgui.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <chrono>
#include <limits>
#include <span>

#include "discord/model/guild.hpp"
#include "discord/model/user.hpp"
#include "i18n/i18n.hpp"
#include "i18n/sentence_pieces.hpp"
#include "i18n/upper_case.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/page_header.hpp"
#include "server_settings/rules.hpp"
#include "store/store.hpp"
#include "ui/avatar.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/dropdown.hpp"
#include "ui/glyphs.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "util/utf8.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;
using discord::model::User;

namespace {

std::string audit_key(std::string_view prefix, Id guild) { return std::string(prefix) + guild.to_string(); }

// What the bold {target} of a sentence names.
enum class AuditTarget : std::uint8_t {
    none, channel, role, user, invite, overwrite, webhook, emoji, integration, app, stage, sticker, event, thread, sound, rule
};
// What the bold {channel} of a sentence names: the target, or the channel of the entry's options.
enum class AuditChannel : std::uint8_t { none, target, options };

struct AuditAction {
    std::int64_t type;
    std::string_view sentence;  // English, with {placeholders}
    AuditTarget target;
    AuditChannel channel = AuditChannel::none;
};

// The documented audit log events; member updates (24) and message deletes (72) choose their own.
constexpr std::array<AuditAction, 68> kAuditActions{{
    {1, i18n::marked("updated the server"), AuditTarget::none},
    {10, i18n::marked("created a {kind} {target}"), AuditTarget::channel},
    {11, i18n::marked("updated the channel {target}"), AuditTarget::channel},
    {12, i18n::marked("removed {target}"), AuditTarget::channel},
    {13, i18n::marked("added permission overrides for {target} in {channel}"), AuditTarget::overwrite, AuditChannel::target},
    {14, i18n::marked("updated permission overrides for {target} in {channel}"), AuditTarget::overwrite, AuditChannel::target},
    {15, i18n::marked("removed permission overrides for {target} from {channel}"), AuditTarget::overwrite, AuditChannel::target},
    {20, i18n::marked("kicked {target}"), AuditTarget::user},
    {21, i18n::marked("pruned {members} members for {days} of inactivity"), AuditTarget::none},
    {22, i18n::marked("banned {target}"), AuditTarget::user},
    {23, i18n::marked("revoked the ban for {target}"), AuditTarget::user},
    {24, i18n::marked("updated {target}"), AuditTarget::user},
    {25, i18n::marked("updated roles for {target}"), AuditTarget::user},
    {26, i18n::marked("moved {who} to {channel}"), AuditTarget::none, AuditChannel::options},
    {27, i18n::marked("disconnected {who} from voice"), AuditTarget::none},
    {28, i18n::marked("added {target} to the server"), AuditTarget::user},
    {30, i18n::marked("created the role {target}"), AuditTarget::role},
    {31, i18n::marked("updated the role {target}"), AuditTarget::role},
    {32, i18n::marked("deleted the role {target}"), AuditTarget::role},
    {40, i18n::marked("created an invite {target}"), AuditTarget::invite},
    {41, i18n::marked("updated the invite {target}"), AuditTarget::invite},
    {42, i18n::marked("deleted the invite {target}"), AuditTarget::invite},
    {50, i18n::marked("created the webhook {target}"), AuditTarget::webhook},
    {51, i18n::marked("updated the webhook {target}"), AuditTarget::webhook},
    {52, i18n::marked("deleted the webhook {target}"), AuditTarget::webhook},
    {60, i18n::marked("created the emoji {target}"), AuditTarget::emoji},
    {61, i18n::marked("updated the emoji {target}"), AuditTarget::emoji},
    {62, i18n::marked("deleted the emoji {target}"), AuditTarget::emoji},
    {72, i18n::marked("deleted a message by {target} in {channel}"), AuditTarget::user, AuditChannel::options},
    {73, i18n::marked("deleted {what} in {channel}"), AuditTarget::none, AuditChannel::target},
    {74, i18n::marked("pinned a message by {target} in {channel}"), AuditTarget::user, AuditChannel::options},
    {75, i18n::marked("unpinned a message by {target} in {channel}"), AuditTarget::user, AuditChannel::options},
    {80, i18n::marked("added an integration for {target}"), AuditTarget::integration},
    {81, i18n::marked("updated the integration {target}"), AuditTarget::integration},
    {82, i18n::marked("removed the integration {target}"), AuditTarget::integration},
    {83, i18n::marked("started the stage {target}"), AuditTarget::stage},
    {84, i18n::marked("updated the stage {target}"), AuditTarget::stage},
    {85, i18n::marked("ended the stage {target}"), AuditTarget::stage},
    {90, i18n::marked("created the sticker {target}"), AuditTarget::sticker},
    {91, i18n::marked("updated the sticker {target}"), AuditTarget::sticker},
    {92, i18n::marked("deleted the sticker {target}"), AuditTarget::sticker},
    {100, i18n::marked("created the event {target}"), AuditTarget::event},
    {101, i18n::marked("updated the event {target}"), AuditTarget::event},
    {102, i18n::marked("deleted the event {target}"), AuditTarget::event},
    {110, i18n::marked("created a thread {target}"), AuditTarget::thread},
    {111, i18n::marked("updated the thread {target}"), AuditTarget::thread},
    {112, i18n::marked("deleted the thread {target}"), AuditTarget::thread},
    {121, i18n::marked("updated command permissions for {target}"), AuditTarget::app},
    {130, i18n::marked("uploaded the sound {target}"), AuditTarget::sound},
    {131, i18n::marked("updated the sound {target}"), AuditTarget::sound},
    {132, i18n::marked("deleted the sound {target}"), AuditTarget::sound},
    {140, i18n::marked("created the AutoMod rule {target}"), AuditTarget::rule},
    {141, i18n::marked("updated the AutoMod rule {target}"), AuditTarget::rule},
    {142, i18n::marked("deleted the AutoMod rule {target}"), AuditTarget::rule},
    {143, i18n::marked("blocked a message by {target}"), AuditTarget::user},
    {144, i18n::marked("flagged a message by {target}"), AuditTarget::user},
    {145, i18n::marked("timed out {target}"), AuditTarget::user},
    {150, i18n::marked("asked to turn on server subscriptions"), AuditTarget::none},
    {151, i18n::marked("accepted the server subscription terms"), AuditTarget::none},
    {163, i18n::marked("updated onboarding"), AuditTarget::none},
    {164, i18n::marked("updated onboarding"), AuditTarget::none},
    {165, i18n::marked("updated onboarding"), AuditTarget::none},
    {166, i18n::marked("updated onboarding"), AuditTarget::none},
    {167, i18n::marked("updated onboarding"), AuditTarget::none},
    {190, i18n::marked("updated the server guide"), AuditTarget::none},
    {191, i18n::marked("updated the server guide"), AuditTarget::none},
    {192, i18n::marked("set the status of {target}"), AuditTarget::channel},
    {193, i18n::marked("cleared the status of {target}"), AuditTarget::channel},
}};

const AuditAction* find_audit_action(std::int64_t type) {
    const auto found = std::ranges::find(kAuditActions, type, &AuditAction::type);
    return found == kAuditActions.end() ? nullptr : &*found;
}

std::optional<User> audit_read_user(const json::value& value) {
    if (!value.is_object()) return std::nullopt;
    auto read = User::deserialize_value_ref(value);
    if (!read) return std::nullopt;
    return std::move(*read);
}

const json::value* audit_find_by_id(const json::array& list, Id id) {
    for (const auto& element : list)
        if (fields::get_id(element, "id") == id) return &element;
    return nullptr;
}

const json::array& audit_changes(const json::object& entry) {
    static const json::array kNone;
    const json::value* changes = entry.if_contains("changes");
    return changes && changes->is_array() ? changes->get_array() : kNone;
}

const json::object& audit_options(const json::object& entry) {
    static const json::object kNone;
    const json::value* options = entry.if_contains("options");
    return options && options->is_object() ? options->get_object() : kNone;
}

// The answer's list item, else the name from the changes, else `fallback` translated.
std::string listed_or_changed(const json::object* answer, std::string_view list, const json::object& entry,
                              std::optional<Id> target, std::string_view fallback) {
    if (!list.empty() && answer)
        if (auto name = page_item_name(*answer, list, target)) return std::move(*name);
    if (auto name = name_from_changes(entry)) return std::move(*name);
    return std::string(i18n::tr_runtime(fallback));
}

// The role or member whose permission overrides changed.
std::string overwrite_target_name(const Store& store, const json::object& entry, const json::array& users) {
    const json::object& options = audit_options(entry);
    const json::value* kind = options.if_contains("type");
    if (kind && kind->is_string() && kind->get_string() == "0") return fields::get_text(options, "role_name");
    return audit_user_or_someone(store, users, fields::get_id(options, "id"));
}

std::optional<std::string> store_emoji_name(const Store& store, Id guild, std::optional<Id> emoji) {
    const auto found = store.guilds.find(guild);
    if (!emoji || found == store.guilds.end()) return std::nullopt;
    for (const auto& known : found->second.emojis)
        if (known.id == emoji && known.name && !known.name->empty()) return known.name;
    return std::nullopt;
}

struct AuditContext {
    const Store& store;
    Id guild;
    const json::object& entry;
    const json::array& users;
    const json::object* answer;
};

std::string audit_target_text(const AuditContext& c, AuditTarget kind) {
    const std::optional<Id> target = fields::get_id(c.entry, "target_id");
    switch (kind) {
        case AuditTarget::none: return {};
        case AuditTarget::channel: return audit_channel_name(c.store, c.entry, target);
        case AuditTarget::role: return audit_role_name(c.store, c.guild, c.entry);
        case AuditTarget::user: return audit_user_or_someone(c.store, c.users, target);
        case AuditTarget::invite: {
            const json::object* code = find_change(c.entry, "code");
            return code ? change_value_text(*code).value_or("") : std::string();
        }
        case AuditTarget::overwrite: return overwrite_target_name(c.store, c.entry, c.users);
        case AuditTarget::webhook: return listed_or_changed(c.answer, "webhooks", c.entry, target, i18n::marked("a webhook"));
        case AuditTarget::emoji:
            if (auto name = name_from_changes(c.entry)) return std::move(*name);
            return store_emoji_name(c.store, c.guild, target).value_or(std::string(i18n::tr("an emoji")));
        case AuditTarget::integration:
            return listed_or_changed(c.answer, "integrations", c.entry, target, i18n::marked("an app"));
        case AuditTarget::app:
            if (c.answer)
                if (auto name = page_item_name(*c.answer, "integrations", target)) return std::move(*name);
            return std::string(i18n::tr("an app"));
        case AuditTarget::stage: {
            const json::object* topic = find_change(c.entry, "topic");
            auto text = topic ? change_value_text(*topic) : std::nullopt;
            return text ? std::move(*text) : std::string(i18n::tr("a stage"));
        }
        case AuditTarget::sticker: return listed_or_changed(nullptr, {}, c.entry, target, i18n::marked("a sticker"));
        case AuditTarget::event:
            return listed_or_changed(c.answer, "guild_scheduled_events", c.entry, target, i18n::marked("an event"));
        case AuditTarget::thread:
            if (c.answer)
                if (auto name = page_item_name(*c.answer, "threads", target)) return std::move(*name);
            if (auto name = name_from_changes(c.entry)) return std::move(*name);
            return audit_channel_name(c.store, c.entry, target);
        case AuditTarget::sound: return listed_or_changed(nullptr, {}, c.entry, target, i18n::marked("a sound"));
        case AuditTarget::rule: return listed_or_changed(nullptr, {}, c.entry, target, i18n::marked("a rule"));
    }
    return {};
}

using i18n::SentenceValue;

// The sentence with its names in bold; the first piece opens with a space.
std::vector<AuditSegment> fill_sentence(std::string_view key, const std::vector<SentenceValue>& values) {
    std::vector<AuditSegment> out{{" ", false}};
    for (auto& piece : i18n::sentence_pieces(key, values)) {
        if (!piece.bold && !out.back().bold) out.back().text += piece.text;
        else out.push_back({std::move(piece.text), piece.bold});
    }
    return out;
}

// The sentence of a member update: a time-out, a nickname, a server mute or deafen, else "updated".
std::string_view member_update_sentence(const json::object& entry, std::string& span) {
    if (const json::object* change = find_change(entry, "communication_disabled_until")) {
        const json::value* until = change->if_contains("new_value");
        const auto end = until && until->is_string() ? i18n::parse_rfc3339(until->get_string()) : std::nullopt;
        if (!end) return i18n::marked("removed the time out from {target}");
        const auto id = fields::get_id(entry, "id");
        const std::int64_t created = id ? static_cast<std::int64_t>(((id->get() >> 22) + 1420070400000ull) / 1000) : 0;
        span = duration_text(end->time_since_epoch().count() - created);
        return i18n::marked("timed out {target} for {span}");
    }
    if (find_change(entry, "nick")) {
        const auto target = fields::get_id(entry, "target_id");
        if (target && target == fields::get_id(entry, "user_id")) return i18n::marked("changed their nickname");
        return i18n::marked("changed the nickname of {target}");
    }
    const auto turned_on = [](const json::object& change) {
        const json::value* value = change.if_contains("new_value");
        return value && value->is_bool() && value->get_bool();
    };
    if (const json::object* mute = find_change(entry, "mute"))
        return turned_on(*mute) ? i18n::marked("server muted {target}") : i18n::marked("server unmuted {target}");
    if (const json::object* deaf = find_change(entry, "deaf"))
        return turned_on(*deaf) ? i18n::marked("server deafened {target}") : i18n::marked("server undeafened {target}");
    return i18n::marked("updated {target}");
}

// The channel type a created channel's "type" change gives, 0 without one.
std::int64_t created_channel_type(const json::object& entry);

// A channel type read from a change's side, when it is a non-negative integer.
std::optional<std::int64_t> channel_type_of(const json::object& change, std::string_view side) {
    const json::value* value = change.if_contains(side);
    if (value && value->is_int64() && value->get_int64() >= 0) return value->get_int64();
    if (value && value->is_uint64()) return static_cast<std::int64_t>(value->get_uint64());
    return std::nullopt;
}

// Text, announcement, forum and media channels are written with "#".
std::string hashed(std::string name, std::int64_t channel_type) {
    const bool hash = channel_type == 0 || channel_type == 5 || channel_type == 15 || channel_type == 16;
    return hash ? "#" + name : name;
}

std::int64_t created_channel_type(const json::object& entry) {
    const json::object* type = find_change(entry, "type");
    return type ? channel_type_of(*type, "new_value").value_or(0) : 0;
}

constexpr std::size_t kAuditValueLimit = 160;

std::string untrimmed_value_text(const json::value& value) {
    if (value.is_null()) return std::string(i18n::tr("none"));
    if (value.is_string()) return std::string(value.get_string());
    if (value.is_bool()) return std::string(i18n::tr_runtime(value.get_bool() ? i18n::marked("on") : i18n::marked("off")));
    // The shortest text that reads back as the number ("1.5", not the writer's "1.5E0").
    if (value.is_double()) return fmt::format("{}", value.get_double());
    if (const json::array* list = value.if_array();
        list && std::ranges::all_of(*list, [](const json::value& e) { return e.is_object() && e.get_object().contains("name"); })) {
        std::string out;
        for (const auto& element : *list) {
            if (!out.empty()) out += ", ";
            out += fields::get_text(element, "name");
        }
        return out;
    }
    return json::serialize(value);
}

}  // namespace

const json::object* find_change(const json::object& entry, std::string_view key) {
    for (const auto& change : audit_changes(entry))
        if (const json::object* object = change.if_object(); object && fields::get_text(*object, "key") == key) return object;
    return nullptr;
}

std::optional<std::string> change_value_text(const json::object& change) {
    for (const std::string_view side : {"new_value", "old_value"})
        if (const json::value* value = change.if_contains(side); value && value->is_string()) return std::string(value->get_string());
    return std::nullopt;
}

std::optional<std::string> name_from_changes(const json::object& entry) {
    const json::object* change = find_change(entry, "name");
    auto name = change ? change_value_text(*change) : std::nullopt;
    if (name && name->empty()) return std::nullopt;
    return name;
}

std::string audit_user_or_someone(const Store& store, const json::array& users, std::optional<Id> user) {
    return user ? audit_user_name(store, users, *user) : std::string(i18n::tr("someone"));
}

std::string audit_channel_name(const Store& store, const json::object& entry, std::optional<Id> channel) {
    if (channel)
        if (const auto found = store.channels.find(*channel); found != store.channels.end())
            return hashed(store.channel_title(found->second), static_cast<std::int64_t>(found->second.type));
    if (auto name = name_from_changes(entry)) {
        const json::object* type = find_change(entry, "type");
        const auto kind = type ? channel_type_of(*type, "new_value").or_else([&] { return channel_type_of(*type, "old_value"); })
                               : std::nullopt;
        return hashed(std::move(*name), kind.value_or(0));
    }
    return std::string(i18n::tr("a deleted channel"));
}

std::string audit_role_name(const Store& store, Id guild, const json::object& entry) {
    const std::optional<Id> target = fields::get_id(entry, "target_id");
    if (const auto found = store.guilds.find(guild); target && found != store.guilds.end())
        for (const auto& role : found->second.roles)
            if (role.id == *target) return role.name;
    if (auto name = name_from_changes(entry)) return std::move(*name);
    return std::string(i18n::tr("a deleted role"));
}

std::optional<std::string> page_item_name(const json::object& answer, std::string_view list, std::optional<Id> target) {
    const json::value* items = answer.if_contains(list);
    if (!target || !items || !items->is_array()) return std::nullopt;
    for (const auto& item : items->get_array())
        if (fields::get_id(item, "id") == *target) {
            std::string name = fields::get_text(item, "name");
            if (name.empty()) return std::nullopt;
            return name;
        }
    return std::nullopt;
}

void merge_audit_page(json::value& stored, const json::value& page) {
    if (!stored.is_object() || !page.is_object()) return;
    json::object& into = stored.get_object();
    for (const auto& [key, value] : page.get_object()) {
        if (!value.is_array()) continue;
        json::value& kept = into[key];
        if (!kept.is_array()) kept = json::array{};
        for (const auto& element : value.get_array()) kept.get_array().push_back(element);
    }
}

std::string audit_value_text(const json::value& value) {
    std::string text = untrimmed_value_text(value);
    const std::string_view kept = util::utf8_prefix(text, kAuditValueLimit);
    if (kept.size() < text.size()) text = std::string(kept) + "\u2026";
    return text;
}

std::string channel_kind_name(std::int64_t channel_type) {
    switch (channel_type) {
        case 2: return std::string(i18n::tr_contextual(i18n::marked("created channel kind\x04" "voice channel")));
        case 4: return std::string(i18n::tr_contextual(i18n::marked("created channel kind\x04" "category")));
        case 5: return std::string(i18n::tr_contextual(i18n::marked("created channel kind\x04" "announcement channel")));
        case 13: return std::string(i18n::tr_contextual(i18n::marked("created channel kind\x04" "stage channel")));
        case 15: return std::string(i18n::tr_contextual(i18n::marked("created channel kind\x04" "forum channel")));
        case 16: return std::string(i18n::tr_contextual(i18n::marked("created channel kind\x04" "media channel")));
        default: return std::string(i18n::tr_contextual(i18n::marked("created channel kind\x04" "text channel")));
    }
}

std::string duration_text(std::int64_t seconds) {
    const double s = static_cast<double>(std::max<std::int64_t>(seconds, 0));
    double count = s;
    const char* many = i18n::marked("{n} seconds");
    if (s >= 90 && s < 3570) {
        count = s / 60, many = i18n::marked("{n} minutes");
    } else if (s >= 3570 && s <= 84599) {
        count = s / 3600, many = i18n::marked("{n} hours");
    } else if (s > 84599) {
        const double days = s / 86400;
        if (days >= 7 && std::abs(days - 7 * std::round(days / 7)) <= 0.1)
            count = days / 7, many = i18n::marked("{n} weeks");
        else
            count = days, many = i18n::marked("{n} days");
    }
    return count_phrase(static_cast<std::int64_t>(std::round(count)), many);
}

std::string humanize_key(std::string_view key) {
    std::string out(key);
    std::ranges::replace(out, '_', ' ');
    if (!out.empty() && static_cast<unsigned char>(out[0]) < 0x80)
        out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

namespace {

ui::Color32 audit_stripe_colour(AuditStripe stripe, const style::Theme& theme) {
    switch (stripe) {
        case AuditStripe::green: return ui::Color32::from_rgb(35, 165, 90);
        case AuditStripe::danger: return theme.danger;
        case AuditStripe::amber: break;
    }
    return ui::Color32::from_rgb(240, 178, 50);
}

void reload_audit_log(const PageView& view, Id guild, AuditState& state) {
    state.loading_more = false;
    std::string path = audit_log_path(guild, state);
    view.actions.push_back(act::Call{.run = [guild, &state, path = std::move(path)](Host& host) mutable {
        fetch_audit_page(host, guild, state, std::move(path));
    }});
}

// The user filter's rows: "All Users", then each user of the log by name.
std::vector<std::pair<std::optional<std::uint64_t>, std::string>> audit_user_options(const json::array& users) {
    // People's names are shown as they are; the one key of the list is translated here.
    std::vector<std::pair<std::optional<std::uint64_t>, std::string>> people{{std::nullopt, std::string(i18n::tr("All Users"))}};
    for (const auto& user : users)
        if (const auto id = fields::get_id(user, "id")) people.emplace_back(id->value, fields::get_text(user, "username"));
    return people;
}

// The action filter's rows: "All Actions", then every kind the filter offers.
std::vector<std::pair<std::optional<std::int64_t>, std::string>> audit_action_options() {
    std::vector<std::pair<std::optional<std::int64_t>, std::string>> kinds{{std::nullopt, i18n::marked("All Actions")}};
    for (const auto& [type, name] : audit_action_names()) kinds.emplace_back(type, std::string(name));
    return kinds;
}

bool audit_filter_row(const PageView& view, AuditState& state, const json::array& users) {
    const ui::Palette& palette = view.palette;
    const auto people = audit_user_options(users);
    const auto kinds = audit_action_options();
    const float column = std::min(220.0f, (view.width - 16) / 2);
    bool changed = false;
    ImGui::BeginGroup();
    ui::label(std::string(i18n::tr("FILTER BY USER")), ui::family_font("bold", 12), view.theme.header_secondary);
    space(8);
    changed |= ui::select_dropdown(palette, "ss_audit_user", state.user_filter, people, i18n::tr("All Users"), column,
                                   ui::OptionLabels::written)
                   .changed;
    ImGui::EndGroup();
    ImGui::SameLine(0, 16);
    ImGui::BeginGroup();
    ui::label(std::string(i18n::tr("FILTER BY ACTION")), ui::family_font("bold", 12), view.theme.header_secondary);
    space(8);
    changed |= ui::select_dropdown(palette, "ss_audit_action", state.action_filter, kinds, i18n::tr("All Actions"), column).changed;
    ImGui::EndGroup();
    return changed;
}

// The details' chevron: pointing down while they show, right while they are closed.
void expand_chevron(ImDrawList& list, ImVec2 centre, bool open, ui::Color32 colour) {
    ui::paint_icon_glyph(list, centre, open ? "\uE70D" : "\uE76C", 12, colour);
}

void audit_entry_details(const PageView& view, const json::object& entry, float width) {
    using ondrel::text::text_layout_types::TextFormat;
    const auto bold = TextFormat::simple(ui::family_font("bold", 14), view.theme.header_primary);
    const auto plain = TextFormat::simple(ui::default_font(14), view.theme.text_normal);
    std::vector<ui::GalleyPtr> lines;
    float height = 24;
    for (auto& segments : audit_detail_lines(entry)) {
        ui::LayoutJob job;
        job.wrap.max_width = width - 32;
        for (std::size_t i = 0; i < segments.size(); ++i)
            job.append(segments[i].text, i == 0 ? 0.0f : 4.0f, segments[i].bold ? bold : plain);
        lines.push_back(ui::layout_job(std::move(job)));
        height += ui::galley_size(*lines.back()).y + 6;
    }
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ui::Response box = ui::allocate({width, height}, ui::Sense::hover);
    if (!box.visible) return;
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(at, {at.x + width, at.y + height}, ui::imgui(view.theme.bg_tertiary), 8, ImDrawFlags_RoundCornersBottom);
    float y = at.y + 12;
    for (const auto& galley : lines) {
        ui::paint_galley(list, {at.x + 16, y}, galley);
        y += ui::galley_size(*galley).y + 6;
    }
}

void audit_row(const PageView& view, Id guild, const json::object& entry, const json::array& users, const json::object* answer,
               AuditState& state,
               const i18n::Clock& clock) {
    const std::uint64_t id = fields::get_id(entry, "id").value_or(Id(0)).value;
    const bool open = state.expanded.contains(id);
    const float width = std::min(view.width, ui::available_width());
    const ImVec2 top = ImGui::GetCursorScreenPos();
    if (!ImGui::IsRectVisible(top, {top.x + width, top.y + 60})) {
        // Of up to thousands of rows, those out of view only take their space.
        ImGui::Dummy({width, 60});
        if (open) audit_entry_details(view, entry, width);
        space(8);
        return;
    }
    const std::int64_t type = fields::get_i64(entry, "action_type");
    const bool expandable = audit_expandable(entry);
    ImGui::PushID(static_cast<int>(id ^ (id >> 32)));
    const ui::Response r = ui::allocate({width, 60}, expandable ? ui::Sense::click : ui::Sense::hover);
    ImGui::PopID();
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    const ImDrawFlags corners = open ? ImDrawFlags_RoundCornersTop : ImDrawFlags_RoundCornersAll;
    const ImDrawFlags stripe_corners = open ? ImDrawFlags_RoundCornersTopLeft : ImDrawFlags_RoundCornersLeft;
    list.AddRectFilled(r.min, r.max, ui::imgui(r.hovered && expandable ? view.theme.bg_hover : view.theme.bg_secondary), 8,
                       corners);
    list.AddRectFilled(r.min, {r.min.x + 4, r.max.y}, ui::imgui(audit_stripe_colour(audit_stripe(type), view.theme)), 8,
                       stripe_corners);
    const std::optional<Id> user_id = fields::get_id(entry, "user_id");
    const bool automod = type >= 143 && type <= 145;
    std::string name;
    std::optional<std::string> avatar_url;
    if (user_id && !automod) {
        name = audit_user_name(view.host.store(), users, *user_id);
        if (const json::value* found = audit_find_by_id(users, *user_id))
            if (auto user = audit_read_user(*found)) avatar_url = user->avatar_or_default(64);
    } else {
        name = automod ? std::string("AutoMod") : std::string(i18n::tr("Someone"));
    }
    const float cy = (r.min.y + r.max.y) / 2;
    ui::avatar(list, {r.min.x + 16, cy - 16}, {r.min.x + 48, cy + 16}, avatar_url, name);
    // The sentence on one row, cut with "…" short of the chevron; the time under it.
    const float text_left = r.min.x + 60;
    ui::LayoutJob job;
    job.wrap.max_width = std::max(0.0f, r.max.x - 48 - text_left);
    job.wrap.max_rows = 1;
    job.break_on_newline = false;
    using ondrel::text::text_layout_types::TextFormat;
    const auto bold = TextFormat::simple(ui::family_font("bold", 15), view.theme.header_primary);
    const auto plain = TextFormat::simple(ui::default_font(15), view.theme.text_normal);
    job.append(name, 0, bold);
    for (const auto& segment : audit_entry(view.host.store(), guild, entry, users, answer))
        job.append(segment.text, 0, segment.bold ? bold : plain);
    ui::paint_galley(list, {text_left, cy - 19}, ui::layout_job(std::move(job)));
    const std::int64_t ms = static_cast<std::int64_t>((id >> 22) + 1420070400000ull);
    ui::paint_text(list, {text_left, cy + 11}, ui::Align2::left_center(), audit_time_text(ms, clock),
                   ui::default_font(12), view.theme.text_muted);
    if (expandable) expand_chevron(list, {r.max.x - 22, cy}, open, view.theme.interactive_normal);
    if (r.clicked) {
        if (open) state.expanded.erase(id);
        else state.expanded.insert(id);
    }
    if (open) audit_entry_details(view, entry, width);
    space(8);
}

// The rows in order; a run of closed rows out of view takes its space in one step, so
// a long loaded log costs about what its rows in view cost.
void audit_rows(const PageView& view, Id guild, const json::array& entries, const json::array& users,
                const json::object* answer, AuditState& state,
                const i18n::Clock& clock) {
    const float width = std::min(view.width, ui::available_width());
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    const float row_step = 60 + 8 + 2 * spacing;  // a closed row and the space under it
    float skipped = 0;
    const auto take_skipped_space = [&] {
        if (skipped > 0) ImGui::Dummy({width, skipped - spacing});
        skipped = 0;
    };
    for (const auto& entry : entries) {
        const json::object* object = entry.if_object();
        if (!object) continue;
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float top = at.y + skipped;
        const bool in_view = ImGui::IsRectVisible({at.x, top}, {at.x + width, top + 60});
        if (!in_view && (state.expanded.empty() ||
                         !state.expanded.contains(fields::get_id(*object, "id").value_or(Id(0)).value))) {
            skipped += row_step;
            continue;
        }
        take_skipped_space();
        audit_row(view, guild, *object, users, answer, state, clock);
    }
    take_skipped_space();
}

}  // namespace

std::string audit_log_path(Id guild, const AuditState& state, std::optional<Id> before) {
    std::string path = "/guilds/" + guild.to_string() + "/audit-logs?limit=" + std::to_string(kAuditPageSize);
    if (before) path += "&before=" + before->to_string();
    if (state.user_filter) path += "&user_id=" + std::to_string(*state.user_filter);
    if (state.action_filter) path += "&action_type=" + std::to_string(*state.action_filter);
    return path;
}

void fetch_audit_page(Host& host, Id guild, AuditState& state, std::string path) {
    state.loading_more = false;
    const std::string key = audit_key("ss:audit-page:", guild);
    if (host.in_flight(key)) state.next_fetch = std::move(path);
    else host.start_request(key, backend::HttpMethod::get, std::move(path));
}

bool audit_offers_more(const AuditState& state, const json::array& entries) {
    // Without the last entry's id a next page would be the first one again.
    return state.has_more && !entries.empty() && fields::get_id(entries.back(), "id").has_value();
}

void apply_audit_page(Host& host, Id guild, AuditState& state) {
    auto answer = host.take_result(audit_key("ss:audit-page:", guild));
    if (!answer) return;
    if (state.next_fetch) {
        // The answer of a fetch the filters have since replaced.
        std::string path = *std::exchange(state.next_fetch, std::nullopt);
        fetch_audit_page(host, guild, state, std::move(path));
        return;
    }
    const bool later = std::exchange(state.loading_more, false);
    if (!*answer) {
        if (later)
            host.push_toast(i18n::tr_args("Couldn't load more of the audit log: {e}", {{"e", answer->error().text}}), true);
        else
            state.load_error = answer->error().text;
        return;
    }
    const json::value& page = **answer;
    static const json::array kNone;
    const json::value* found = fields::find(page, "audit_log_entries");
    const json::array& entries = found && found->is_array() ? found->get_array() : kNone;
    state.has_more = entries.size() >= kAuditPageSize;
    if (!later) state.load_error.reset();

    json::array users;
    if (const Answer* stored = host.result(audit_key("ss:audit-users:", guild)); stored && *stored && (*stored)->is_array())
        users = (*stored)->get_array();
    if (const json::value* more = fields::find(page, "users"); more && more->is_array())
        for (const auto& user : more->get_array())
            if (const auto id = fields::get_id(user, "id"); id && !audit_find_by_id(users, *id)) users.push_back(user);
    host.replace_result(audit_key("ss:audit-users:", guild), std::move(users));

    const std::string list_key = audit_key("ss:audit:", guild);
    const Answer* stored = host.result(list_key);
    if (!later || !stored || !*stored || !fields::find(**stored, "audit_log_entries")) {
        json::object first = page.is_object() ? page.get_object() : json::object{};
        first["audit_log_entries"] = entries;
        host.replace_result(list_key, std::move(first));
        return;
    }
    json::value list = **stored;
    merge_audit_page(list, page);
    host.replace_result(list_key, std::move(list));
}

AuditStripe audit_stripe(std::int64_t type) {
    static constexpr std::array<std::int64_t, 17> kGreen{10, 13, 23, 28, 30, 40, 50, 60, 74, 80, 83, 90, 100, 110, 130, 140, 192};
    static constexpr std::array<std::int64_t, 22> kDanger{12, 15, 20, 21, 22, 27, 32, 42, 52, 62, 72,
                                                          73, 82, 85, 92, 102, 112, 132, 142, 143, 145, 193};
    if (std::ranges::find(kGreen, type) != kGreen.end()) return AuditStripe::green;
    if (std::ranges::find(kDanger, type) != kDanger.end()) return AuditStripe::danger;
    return AuditStripe::amber;
}

std::optional<std::string> audit_status(const json::object& entry) {
    if (fields::get_i64(entry, "action_type") != 192) return std::nullopt;
    const json::value* options = entry.if_contains("options");
    std::string status = options ? fields::get_text(*options, "status") : std::string();
    if (status.empty()) return std::nullopt;
    return status;
}

bool audit_expandable(const json::object& entry) {
    return audit_status(entry) || !audit_changes(entry).empty() || !fields::get_text(entry, "reason").empty();
}

std::string audit_user_name(const Store& store, const json::array& users, Id user) {
    // The log's own list first (its "username", empty when it has none), then the store.
    if (const json::value* found = audit_find_by_id(users, user)) return fields::get_text(*found, "username");
    if (const auto found = store.users.find(user); found != store.users.end()) return found->second.username;
    return std::string(i18n::tr("Unknown User"));
}

std::vector<AuditSegment> audit_entry(const Store& store, Id guild, const json::object& entry, const json::array& users,
                                      const json::object* answer) {
    const std::int64_t type = fields::get_i64(entry, "action_type");
    const AuditAction* action = find_audit_action(type);
    if (!action) return fill_sentence(i18n::marked("made a change (action {kind})"), {{"kind", std::to_string(type)}});
    const AuditContext context{store, guild, entry, users, answer};
    const json::object& options = audit_options(entry);
    const std::int64_t count = fields::get_i64(options, "count");
    std::string_view sentence = action->sentence;
    std::vector<SentenceValue> values;
    if (type == 24) {
        std::string span;
        sentence = member_update_sentence(entry, span);
        values.push_back({"span", std::move(span)});
    }
    if (type == 72 && count >= 2) {
        sentence = i18n::marked("deleted {count} messages by {target} in {channel}");
        values.push_back({"count", std::to_string(count)});
    }
    if (type == 10) values.push_back({"kind", channel_kind_name(created_channel_type(entry))});
    if (type == 21) {
        values.push_back({"members", std::to_string(fields::get_i64(options, "members_removed"))});
        values.push_back({"days", count_phrase(fields::get_i64(options, "delete_member_days"),
                                               i18n::marked("how long the pruned members had been inactive, put in "
                                                            "the prune line of the audit log in the case its words "
                                                            "need\x04" "{n} days"))});
    }
    if (type == 26 || type == 27)
        values.push_back({"who", count_phrase(count, i18n::marked("{n} members"))});
    if (type == 73) values.push_back({"what", count_phrase(count, i18n::marked("{n} messages"))});
    if (action->target != AuditTarget::none) values.push_back({"target", audit_target_text(context, action->target), true});
    if (action->channel != AuditChannel::none) {
        const auto channel = action->channel == AuditChannel::target ? fields::get_id(entry, "target_id")
                                                                     : fields::get_id(options, "channel_id");
        values.push_back({"channel", audit_channel_name(store, entry, channel), true});
    }
    std::vector<AuditSegment> out = fill_sentence(sentence, values);
    // An AutoMod action names the rule that acted, when the entry does.
    if (type >= 143 && type <= 145) {
        std::string rule = fields::get_text(options, "auto_moderation_rule_name");
        if (!rule.empty()) {
            out.push_back({" (", false});
            out.push_back({std::move(rule), true});
            out.push_back({")", false});
        }
    }
    return out;
}

std::vector<std::vector<AuditSegment>> audit_detail_lines(const json::object& entry) {
    std::vector<std::vector<AuditSegment>> out;
    if (auto status = audit_status(entry)) out.push_back({{std::string(i18n::tr("Set to")), false}, {*status, true}});
    for (auto& line : audit_change_lines(entry)) out.push_back({{std::move(line), false}});
    if (auto reason = fields::get_text(entry, "reason"); !reason.empty())
        out.push_back({{std::string(i18n::tr("Reason:")), true}, {std::move(reason), false}});
    return out;
}

std::vector<std::string> audit_change_lines(const json::object& entry) {
    std::vector<std::string> out;
    for (const auto& change : audit_changes(entry)) {
        // An element that is not an object, or has no text key, still takes its line.
        const std::string key = fields::get_text(change, "key");
        const json::value* before = fields::find(change, "old_value");
        const json::value* after = fields::find(change, "new_value");
        if (key == "$add" || key == "$remove") {
            const std::string roles = audit_value_text(after ? *after : json::value(nullptr));
            out.push_back(i18n::tr_args(key == "$add" ? i18n::marked("Added roles: {roles}") : i18n::marked("Removed roles: {roles}"),
                                        {{"roles", roles}}));
            continue;
        }
        const std::string shown = humanize_key(key);
        if (before && after)
            out.push_back(i18n::tr_args("{key}: {old} \u2192 {new}",
                                        {{"key", shown}, {"old", audit_value_text(*before)}, {"new", audit_value_text(*after)}}));
        else if (before)
            out.push_back(i18n::tr_args("{key}: {old} \u2192 none", {{"key", shown}, {"old", audit_value_text(*before)}}));
        else if (after)
            out.push_back(i18n::tr_args("{key}: {new}", {{"key", shown}, {"new", audit_value_text(*after)}}));
        else
            out.push_back(shown);
    }
    return out;
}

std::string audit_time_text(std::int64_t milliseconds, const i18n::Clock& clock) {
    using namespace std::chrono;
    const std::int64_t at = milliseconds / 1000;
    // Outside the calendar's years there is no date, nor a day to count from.
    const std::string date = i18n::numeric_date(at, clock);
    if (date.empty()) return {};
    const sys_seconds instant{seconds{at}};
    const auto offset = [&](sys_seconds at) { return clock.zone ? clock.zone->get_info(at).offset : seconds{0}; };
    const auto local_day = [&](sys_seconds at) { return floor<days>(at + offset(at)); };
    const std::string time = i18n::markup_timestamp(instant.time_since_epoch().count(), 't', clock);
    const auto back = (local_day(clock.now) - local_day(instant)).count();
    if (back == 0) return i18n::tr_args("Today at {time}", {{"time", time}});
    if (back == 1) return i18n::tr_args("Yesterday at {time}", {{"time", time}});
    if (back > 1 && back < 7) {
        static constexpr std::array<std::string_view, 7> kDays{
            i18n::marked("Sunday"),   i18n::marked("Monday"), i18n::marked("Tuesday"), i18n::marked("Wednesday"),
            i18n::marked("Thursday"), i18n::marked("Friday"), i18n::marked("Saturday")};
        const std::string day(i18n::tr_runtime(kDays[date::weekday(local_day(instant)).c_encoding()]));
        // The line may open with the day, which most languages write in lower case.
        return i18n::first_letter_upper(i18n::tr_args("Last {day} at {time}", {{"day", day}, {"time", time}}));
    }
    return date;
}

const std::vector<std::pair<std::int64_t, std::string_view>>& audit_action_names() {
    static const std::vector<std::pair<std::int64_t, std::string_view>> kNames{
        // A name that is also a button or a permission elsewhere has a key of its own, as some languages
        // name kinds of actions with nouns.
        {1, i18n::marked("Update Server")},
        {10, i18n::marked("a kind of action, listed in the audit log's filter\x04"
                          "Create Channel")},
        {11, i18n::marked("Update Channel")},
        {12, i18n::marked("a kind of action, listed in the audit log's filter\x04"
                          "Delete Channel")},
        {13, i18n::marked("Create Channel Permissions")},
        {14, i18n::marked("Update Channel Permissions")},
        {15, i18n::marked("Delete Channel Permissions")},
        {20, i18n::marked("Kick Member")},
        {21, i18n::marked("a kind of action, listed in the audit log's filter\x04"
                          "Prune Members")},
        {22, i18n::marked("Ban Member")},
        {23, i18n::marked("Unban Member")},
        {24, i18n::marked("Update Member")},
        {25, i18n::marked("Update Member Roles")},
        {26, i18n::marked("Move Member")},
        {27, i18n::marked("Disconnect Member")},
        {28, i18n::marked("Add Bot")},
        {30, i18n::marked("a kind of action, listed in the audit log's filter\x04"
                          "Create Role")},
        {31, i18n::marked("Update Role")},
        {32, i18n::marked("a kind of action, listed in the audit log's filter\x04"
                          "Delete Role")},
        {40, i18n::marked("a kind of action, listed in the audit log's filter\x04"
                          "Create Invite")},
        {41, i18n::marked("Update Invite")},
        {42, i18n::marked("Delete Invite")},
        {50, i18n::marked("a kind of action, listed in the audit log's filter\x04"
                          "Create Webhook")},
        {51, i18n::marked("Update Webhook")},
        {52, i18n::marked("a kind of action, listed in the audit log's filter\x04"
                          "Delete Webhook")},
        {60, i18n::marked("Create Emoji")},
        {61, i18n::marked("Update Emoji")},
        {62, i18n::marked("Delete Emoji")},
        {72, i18n::marked("a kind of action, listed in the audit log's filter\x04"
                          "Delete Message")},
        {73, i18n::marked("Bulk Delete Messages")},
        {74, i18n::marked("a kind of action, listed in the audit log's filter\x04"
                          "Pin Message")},
        {75, i18n::marked("a kind of action, listed in the audit log's filter\x04"
                          "Unpin Message")},
        {80, i18n::marked("Add Integration")},
        {81, i18n::marked("Update Integration")},
        {82, i18n::marked("Remove Integration")},
        {83, i18n::marked("Start Stage")},
        {84, i18n::marked("Update Stage")},
        {85, i18n::marked("End Stage")},
        {90, i18n::marked("Create Sticker")},
        {91, i18n::marked("Update Sticker")},
        {92, i18n::marked("a kind of action, listed in the audit log's filter\x04"
                          "Delete Sticker")},
        {100, i18n::marked("a kind of action, listed in the audit log's filter\x04"
                           "Create Event")},
        {101, i18n::marked("Update Event")},
        {102, i18n::marked("Cancel Event")},
        {110, i18n::marked("a kind of action, listed in the audit log's filter\x04"
                           "Create Thread")},
        {111, i18n::marked("Update Thread")},
        {112, i18n::marked("Delete Thread")},
        {121, i18n::marked("Update Command Permissions")},
        {130, i18n::marked("Create Sound")},
        {131, i18n::marked("Update Sound")},
        {132, i18n::marked("a kind of action, listed in the audit log's filter\x04"
                           "Delete Sound")},
        {140, i18n::marked("Create AutoMod Rule")},
        {141, i18n::marked("Update AutoMod Rule")},
        {142, i18n::marked("Delete AutoMod Rule")},
        {143, i18n::marked("AutoMod Block Message")},
        {144, i18n::marked("AutoMod Flag to Channel")},
        {145, i18n::marked("AutoMod Timeout Member")},
        {192, i18n::marked("a kind of action, listed in the audit log's filter\x04"
                           "Set Voice Channel Status")},
        {193, i18n::marked("Clear Voice Channel Status")}};
    return kNames;
}

void audit_log_page(const PageView& view, AuditState& state, std::uint64_t frame_number) {
    const Id guild = view.draft.target_id;
    const bool fresh_visit = newly_shown(state.drawn_in_frame, frame_number);
    page_title(view.theme, i18n::marked("Audit Log"));
    const std::string page_key = audit_key("ss:audit-page:", guild);
    if (view.host.result(page_key))
        view.actions.push_back(act::Call{.run = [guild, &state](Host& host) { apply_audit_page(host, guild, state); }});
    if (fresh_visit) {
        state.expanded.clear();
        reload_audit_log(view, guild, state);
    }
    static const json::array kNoUsers;
    const Answer* users_answer = view.host.result(audit_key("ss:audit-users:", guild));
    const json::array& users = users_answer && *users_answer && (*users_answer)->is_array() ? (*users_answer)->get_array() : kNoUsers;
    if (audit_filter_row(view, state, users)) {
        state.expanded.clear();
        state.load_error.reset();
        reload_audit_log(view, guild, state);
    }
    space(20);
    if (view.host.in_flight(page_key) && !state.loading_more) {
        ui::settings::loading_spinner(view.theme, 20, true);
        return;
    }
    if (state.load_error) {
        if (ui::settings::load_failure_row(view.theme,
                                           i18n::tr_args("Couldn't load the audit log: {e}", {{"e", *state.load_error}}),
                                           i18n::marked("Try Again")))
            reload_audit_log(view, guild, state);
        return;
    }
    const Answer* stored = view.host.result(audit_key("ss:audit:", guild));
    if (!stored || !*stored) return;
    const json::value* found = fields::find(**stored, "audit_log_entries");
    if (!found || !found->is_array() || found->get_array().empty()) {
        page_header(view.theme, i18n::marked("No Logs Yet"),
                    i18n::marked("Once moderators begin moderating, you can moderate the moderation here."));
        return;
    }
    const json::array& entries = found->get_array();
    const i18n::Clock clock = i18n::system_clock();
    audit_rows(view, guild, entries, users, (**stored).if_object(), state, clock);
    if (!audit_offers_more(state, entries)) return;
    space(8);
    if (state.loading_more) {
        ui::settings::loading_spinner(view.theme, 24, false);
        return;
    }
    if (ui::button(view.palette, ui::ButtonKind::secondary, i18n::marked("Load More")).clicked) {
        state.loading_more = true;
        const auto before = fields::get_id(entries.back(), "id");
        std::string path = audit_log_path(guild, state, before);
        view.actions.push_back(act::Call{.run = [guild, path = std::move(path)](Host& host) {
            host.start_request(audit_key("ss:audit-page:", guild), backend::HttpMethod::get, path);
        }});
    }
}

}  // namespace kestrava::server_settings
