#pragma once
// The Audit Log page: fifty entries a request, filtered by who acted and by
// the kind of action, each one sentence with a coloured stripe and a time,
// and a detail box with the changed values that opens on click.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "i18n/dates.hpp"
#include "server_settings/view_parts.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::server_settings {

// The page's state per server, kept while the program runs.
struct AuditState {
    std::optional<std::uint64_t> user_filter;
    std::optional<std::int64_t> action_filter;
    std::set<std::uint64_t> expanded;
    bool loading_more = false;
    bool has_more = false;
    // A fetch asked for while another was in flight: the answer in flight is
    // dropped when it comes and this path is fetched in its place.
    std::optional<std::string> next_fetch;
    // A refused first page, shown with "Try Again" in place of the list.
    std::optional<std::string> load_error;
    std::uint64_t drawn_in_frame = 0;
};

inline constexpr std::size_t kAuditPageSize = 50;

// "/guilds/{id}/audit-logs?limit=50", with "&before=", "&user_id=" and "&action_type=" as set.
std::string audit_log_path(Id guild, const AuditState& state, std::optional<Id> before = std::nullopt);

// Starts the first page's fetch (the filters' path), or queues it behind one in flight.
void fetch_audit_page(Host& host, Id guild, AuditState& state, std::string path);

// Whether Load More is offered after `entries`: a full page ending in an entry with an id.
bool audit_offers_more(const AuditState& state, const boost::json::array& entries);

// Takes the answer under "ss:audit-page:{id}": a first page replaces the list
// under "ss:audit:{id}", a later one extends it; its users join
// "ss:audit-users:{id}" once each. A refused later page is a toast.
void apply_audit_page(Host& host, Id guild, AuditState& state);

// Appends every array of a later page to the array of that name in the stored
// answer (made when missing or not an array); the page's other members are ignored.
void merge_audit_page(boost::json::value& stored, const boost::json::value& page);

// The entry's first change whose "key" is `key`.
const boost::json::object* find_change(const boost::json::object& entry, std::string_view key);
// A change's "new_value" when it is a string (also an empty one), else its "old_value" when it is one.
std::optional<std::string> change_value_text(const boost::json::object& change);
// The text of the entry's "name" change; an empty one counts as none.
std::optional<std::string> name_from_changes(const boost::json::object& entry);

// A changed value as its line shows it: "on", "off", "none", the names of
// named objects, else the value's JSON text; cut at 160 characters with "…".
std::string audit_value_text(const boost::json::value& value);
// A span of seconds in words: seconds below 90, minutes below 3570, hours to
// a day, then days, or weeks when the days lie within 0.1 of whole weeks.
std::string duration_text(std::int64_t seconds);
// What a created channel is called by its type: "voice channel", "category", … else "text channel".
std::string channel_kind_name(std::int64_t channel_type);
// A change key for reading: "_" as spaces, an ASCII first letter upper-cased.
std::string humanize_key(std::string_view key);

enum class AuditStripe : std::uint8_t { green, danger, amber };
AuditStripe audit_stripe(std::int64_t action_type);

// A voice channel status (action 192) that is not empty.
std::optional<std::string> audit_status(const boost::json::object& entry);
// Status, changes or a reason to show.
bool audit_expandable(const boost::json::object& entry);

// Who an entry names: the users of the log by id, then the store, else "Unknown User".
std::string audit_user_name(const Store& store, const boost::json::array& users, Id user);

// [user] of a sentence: audit_user_name, or "someone" without an id.
std::string audit_user_or_someone(const Store& store, const boost::json::array& users, std::optional<Id> user);
// [channel]: the store's channel, else the name from the changes (its type from
// the "type" change), else "a deleted channel"; text, announcement, forum and
// media channels with "#".
std::string audit_channel_name(const Store& store, const boost::json::object& entry, std::optional<Id> channel);
// [role] of "target_id": the server's role, else the name from the changes, else "a deleted role".
std::string audit_role_name(const Store& store, Id guild, const boost::json::object& entry);

struct AuditSegment {
    std::string text;
    bool bold = false;
    friend bool operator==(const AuditSegment&, const AuditSegment&) = default;
};
// The sentence after the actor's name, by "action_type", its target in bold;
// webhooks, apps, events and threads are named first from the answer's lists.
std::vector<AuditSegment> audit_entry(const Store& store, Id guild, const boost::json::object& entry,
                                      const boost::json::array& users, const boost::json::object* answer = nullptr);
// The "name" of the element of the answer's `list` whose "id" is `target`; none when it has no name.
std::optional<std::string> page_item_name(const boost::json::object& answer, std::string_view list, std::optional<Id> target);
// One line per change the entry records.
std::vector<std::string> audit_change_lines(const boost::json::object& entry);
// The lines of an open entry's detail box: "Set to" and the bold status, the
// changes, then the bold "Reason:" and the reason.
std::vector<std::vector<AuditSegment>> audit_detail_lines(const boost::json::object& entry);

// "Today at 14:05", "Yesterday at …", "Last Monday at …" within a week, else the date.
std::string audit_time_text(std::int64_t milliseconds, const i18n::Clock& clock);

// The action kinds the filter offers: (action type, English name).
const std::vector<std::pair<std::int64_t, std::string_view>>& audit_action_names();

void audit_log_page(const PageView& view, AuditState& state, std::uint64_t frame_number);

}  // namespace kestrava::server_settings
