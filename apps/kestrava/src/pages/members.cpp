/*
 * Runs the search behind the members page over one shared MembersPageState, without sending or
 * drawing anything itself. begin_members_search builds a request and marks the state as loading;
 * take_members_answer turns its answer into rows, a wait for a retry, or a list built from the
 * local store. run_members_timers asks for a new search once typing has paused or a retry is due.
 * The flags set when a request begins decide how its answer is merged, so the two calls belong
 * together in that order. The remaining functions derive pages, labels and ages from the result.
 */
#include "pages/members.hpp"

#include <algorithm>
#include <cmath>

#include <boost/json/array.hpp>

#include "i18n/dates.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "picker/text_rules.hpp"
#include "store/json_read.hpp"
#include "store/store.hpp"
#include "util/utf8.hpp"

namespace kestrava::pages {

namespace {

namespace json = boost::json;
using store::as_count;
using store::as_text;
using store::member;

constexpr std::size_t kMembersFreshLimit = 250;
constexpr std::size_t kMembersMostRows = 1000;
constexpr std::uint64_t kMembersIndexNotReady = 110000;
constexpr auto kMembersDebounce = std::chrono::milliseconds(350);

// The join time of an RFC 3339 text, to the millisecond.
std::optional<MemberJoinTime> members_join_time(std::string_view text) {
    const auto seconds = i18n::parse_rfc3339(text);
    if (!seconds) return std::nullopt;
    std::chrono::milliseconds fraction{0};
    const auto t = text.find('T');
    // The dot is looked for after the "T" only, and without a "T" no fraction is read.
    const auto dot = t == std::string_view::npos ? t : text.find('.', t);
    if (dot != std::string_view::npos) {
        // The first digit counts 100 ms, the next 10, the third 1, and the rest are cut off, not
        // rounded: ".5" gives 500 ms and ".1239" gives 123.
        int scale = 100;
        for (std::size_t i = dot + 1; i < text.size() && text[i] >= '0' && text[i] <= '9' && scale > 0; ++i, scale /= 10)
            fraction += std::chrono::milliseconds((text[i] - '0') * scale);
    }
    return std::chrono::time_point_cast<std::chrono::milliseconds>(*seconds) + fraction;
}

std::string_view members_global_or_username(const discord::model::User& user) {
    return user.global_name && !user.global_name->empty() ? std::string_view(*user.global_name)
                                                          : std::string_view(user.username);
}

// Only `text` is lowered here; the query must already be, or its capitals would never match.
bool members_lowered_contains(std::string_view text, std::string_view lowered_query) {
    return ui::expression::lower_unicode(text).find(lowered_query) != std::string::npos;
}

void members_search_asked(MembersAction& action) { action = members_action::Search{}; }

}  // namespace

// The join source and the invite code sit on the outer element, the user, roles, nick and join
// time on its "member" object. An entry without a readable user or with id 0 gives no row; other
// missing fields stay unset.
std::optional<MemberRow> MemberRow::from_search_entry(const json::value& element) {
    const json::value* entry = member(&element, "member");
    auto user = store::read_record<discord::model::User>(member(entry, "user"));
    if (!user || user->id.get() == 0) return std::nullopt;
    MemberRow row;
    row.user = std::move(*user);
    row.join_source_type = as_count(member(&element, "join_source_type"));
    row.roles = store::read_id_list(member(entry, "roles"));
    if (const auto nick = as_text(member(entry, "nick"))) row.nick = std::string(*nick);
    if (const auto code = as_text(member(&element, "source_invite_code"))) row.source_invite_code = std::string(*code);
    if (const auto joined = as_text(member(entry, "joined_at"))) row.joined_at = members_join_time(*joined);
    return row;
}

std::vector<MemberRow> MemberRow::list_from_search_result(const json::value& answer) {
    std::vector<MemberRow> rows;
    const auto* list = store::as_array(member(&answer, "members"));
    if (!list) return rows;
    rows.reserve(list->size());
    for (const auto& element : *list)
        if (auto row = from_search_entry(element)) rows.push_back(std::move(*row));
    return rows;
}

// Scans the stored members of all servers and keeps this one's. A member whose user record is
// absent is left out. These rows carry no join time and no join source.
std::vector<MemberRow> MemberRow::collect_local_fallback(const Store& store, Id guild, std::string_view lowered_query) {
    std::vector<MemberRow> rows;
    for (const auto& [key, record] : store.members) {
        if (key.guild_id != guild) continue;
        const auto user = store.users.find(key.user_id);
        if (user == store.users.end()) continue;
        MemberRow row;
        row.user = user->second;
        row.roles = record.roles;
        row.nick = record.nick;
        if (matches_query(row, lowered_query)) rows.push_back(std::move(row));
    }
    return rows;
}

// Expects `q` in lower case. An id has to match as a whole, while a part of a name is enough.
bool MemberRow::matches_query(const MemberRow& row, std::string_view q) {
    if (q.empty()) return true;
    if (row.user.id.to_string() == q) return true;
    if (members_lowered_contains(row.user.username, q)) return true;
    if (members_lowered_contains(members_global_or_username(row.user), q)) return true;
    return row.nick && members_lowered_contains(*row.nick, q);
}

// An invite code wins over the source type and is the one case that comes with an icon.
std::pair<std::optional<std::string_view>, std::string> MemberRow::join_method_label(const MemberRow& row) {
    if (row.source_invite_code) return {"\uE71B", *row.source_invite_code};
    // The source type is the index into this table, so the order matters. The text before \x04 is
    // a context for the translation, not part of the label.
    static constexpr const char* kSources[] = {
        i18n::marked("join method\x04" "Unknown"), i18n::marked("Bot"),         i18n::marked("Integration"),
        i18n::marked("Server Discovery"), i18n::marked("Student Hub"), i18n::marked("join method\x04" "Invite"),
        i18n::marked("Vanity URL"),       i18n::marked("Manual approval"),
    };
    const std::uint64_t type = row.join_source_type.value_or(0);
    // Type 5 reads "Invite"; a missing type, or one past the end such as 8, falls back to entry 0.
    return {std::nullopt, std::string(i18n::tr_contextual(kSources[type < std::size(kSources) ? type : 0]))};
}

std::string members_request_key(std::uint64_t counter) {
    return std::string(kMembersKeyPrefix) + std::to_string(counter);
}

MembersSearchRequest begin_members_search(MembersPageState& state, bool load_more) {
    std::size_t limit = kMembersFreshLimit;
    std::optional<MemberRow> cursor;
    // These two sorts load more without a cursor, by asking for a longer list from the top: 250
    // rows held ask for 500. At 1000 the limit stops growing, so a further answer adds nobody and
    // ends the list.
    if (load_more && (state.sort == kNewestAccounts || state.sort == kOldestAccounts))
        limit = std::min(state.rows.size() + kMembersFreshLimit, kMembersMostRows);
    else if (load_more && !state.rows.empty())
        cursor = state.rows.back();
    ++state.request_counter;
    MembersSearchRequest request{
        .key = members_request_key(state.request_counter),
        .path = "/guilds/" + state.guild.to_string() + "/members-search",
        .body = search::members_search_body(state.query, state.sort, static_cast<std::uint32_t>(limit),
                                            cursor ? &*cursor : nullptr)};
    // Kept trimmed, as run_members_timers compares it with the trimmed text to see whether a new
    // search is due.
    state.last_query = std::string(util::trim_white_space(state.query));
    // Both timers are cleared here; left set, they would ask for the same search again on the next
    // run.
    state.query_edited_at.reset();
    state.retry_at.reset();
    state.loading = true;
    // `appending` says the answer's rows join those held; `extending` says it was a load more of
    // either kind. A longer list from the top is extending but not appending.
    state.appending = cursor.has_value();
    state.extending = load_more;
    if (!cursor) state.error.reset();
    return request;
}

std::chrono::milliseconds index_retry_wait(const json::value& answer) {
    double seconds = 5;
    if (const auto* after = member(&answer, "retry_after"); after && after->is_number())
        seconds = after->to_number<double>();
    // NaN is replaced first because clamp would let it through. A wait of 0.2 seconds becomes 1,
    // and 90 becomes 30.
    seconds = std::clamp(std::isnan(seconds) ? 5.0 : seconds, 1.0, 30.0);
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(seconds * 1000)));
}

namespace {

void members_fall_back_to_local(MembersPageState& state, const Store& store, std::string error) {
    // Filters by the query that was sent, not by what has been typed since.
    auto rows = MemberRow::collect_local_fallback(store, state.guild, ui::expression::lower_unicode(state.last_query));
    // Higher ids come first, which puts the newest accounts on top, since an id's upper bits hold
    // its creation time.
    std::ranges::sort(rows, [](const MemberRow& a, const MemberRow& b) { return a.user.id.get() > b.user.id.get(); });
    state.rows = std::move(rows);
    state.total = state.rows.size();
    state.page = 0;
    state.loading = false;
    // Nothing more can be loaded from the local store, so the list counts as complete.
    state.exhausted = true;
    state.fallback = true;
    state.error = std::move(error);
}

void members_store_answered_members(Store& store, Id guild, const json::value& answer) {
    const auto* list = store::as_array(member(&answer, "members"));
    if (!list) return;
    for (const auto& element : *list) {
        const json::value* entry = member(&element, "member");
        if (!store::read_id(member(member(entry, "user"), "id"))) continue;
        store.apply_member_upsert(guild, *entry);
        if (auto user = store::read_record<discord::model::User>(member(entry, "user"))) {
            const Id id = user->id;
            // A user already in the store is left as it is; the member record above is applied in
            // either case.
            store.users.try_emplace(id, std::move(*user));
        }
    }
}

void members_apply_rows(MembersPageState& state, std::vector<MemberRow> rows, const json::value& answer) {
    // A load more that adds nobody ends the list; a fresh search's rows all
    // count as added (another query may well answer as many rows as the last).
    const std::size_t before = state.extending ? state.rows.size() : 0;
    // Someone already listed is skipped, so batches that overlap do not show a person twice.
    if (state.appending) {
        for (auto& row : rows)
            if (std::ranges::none_of(state.rows, [&](const MemberRow& r) { return r.user.id == row.user.id; }))
                state.rows.push_back(std::move(row));
    } else {
        state.rows = std::move(rows);
        state.page = 0;
    }
    state.total = as_count(member(&answer, "total_result_count"));
    // Without a total from the service the list stays open until a load more adds nobody, or a
    // fresh search finds nobody.
    if (state.rows.size() == before) state.exhausted = true;
    else state.exhausted = state.total && state.rows.size() >= *state.total;
    // The chosen page may lie past the rows that came. With 120 rows at 50 a page, the last page
    // is index 2.
    if (state.exhausted && !state.rows.empty())
        state.page = std::min(state.page, (state.rows.size() - 1) / state.per_page);
    state.loading = false;
    state.fallback = false;
}

}  // namespace

// Returns how long to wait when the service asks for a retry, and none once the answer is settled.
std::optional<std::chrono::milliseconds> take_members_answer(MembersPageState& state, Store& store,
                                                            const std::expected<json::value, std::string>& answer,
                                                            MemberClock::time_point now) {
    if (!answer) {
        // A failed load more keeps the rows on show and ends the list there. Any other failure
        // replaces them with local matches.
        if (state.appending) {
            state.loading = false;
            state.exhausted = true;
            state.error = answer.error();
        } else {
            members_fall_back_to_local(state, store, answer.error());
        }
        return std::nullopt;
    }
    const json::value& value = *answer;
    // `loading` stays true while waiting, which also keeps choose_members_page from asking for
    // more. The retry itself is raised by run_members_timers once `retry_at` has passed.
    if (!member(&value, "members") && as_count(member(&value, "code")) == kMembersIndexNotReady) {
        const auto wait = index_retry_wait(value);
        state.retry_at = now + wait;
        return wait;
    }
    members_store_answered_members(store, state.guild, value);
    members_apply_rows(state, MemberRow::list_from_search_result(value), value);
    return std::nullopt;
}

MembersTimers run_members_timers(MembersPageState& state, MembersAction& action, MemberClock::time_point now) {
    MembersTimers timers;
    // Keeps the shorter wait when both timers are running.
    const auto sooner = [&](std::chrono::milliseconds wait) {
        if (!timers.redraw_after || wait < *timers.redraw_after) timers.redraw_after = wait;
    };
    if (state.query_edited_at) {
        const auto still = now - *state.query_edited_at;
        if (still >= kMembersDebounce) {
            // The edit time stays set until begin_members_search clears it, so the action is
            // raised again on each run until then. Text changed back to the last query just stops
            // the timer.
            if (util::trim_white_space(state.query) != state.last_query) members_search_asked(action);
            else state.query_edited_at.reset();
        } else {
            // Rounded up, so that the redraw does not come a fraction of a millisecond before the
            // pause is over.
            sooner(std::chrono::ceil<std::chrono::milliseconds>(kMembersDebounce - still));
        }
    }
    if (state.retry_at) {
        if (*state.retry_at > now) sooner(std::chrono::ceil<std::chrono::milliseconds>(*state.retry_at - now));
        else members_search_asked(action);
    }
    return timers;
}

// Counts the service's total while more can be loaded, then just the rows held. 250 rows of a
// total of 1020 at 50 a page make 21 pages; an empty list still has one.
std::size_t members_page_count(const MembersPageState& state) {
    std::size_t n = state.rows.size();
    if (!state.exhausted && state.total) n = std::max<std::size_t>(n, *state.total);
    const std::size_t per = std::max<std::size_t>(state.per_page, 1);
    return std::max<std::size_t>(1, (n + per - 1) / per);
}

// Pages count from 0, and an empty item stands for a gap. Ten pages with page 5 current give 0,
// gap, 3 to 7, gap, 9. No gap is put in where the window already touches the first or last page.
std::vector<std::optional<std::size_t>> pager_items(std::size_t pages, std::size_t current) {
    const std::size_t s = std::min(pages > 5 ? pages - 5 : 0, current > 2 ? current - 2 : 0);
    const std::size_t e = std::min(pages, s + 5);
    std::vector<std::optional<std::size_t>> items;
    if (s > 0) items.emplace_back(0);
    if (s > 1) items.emplace_back(std::nullopt);
    for (std::size_t p = s; p < e; ++p) items.emplace_back(p);
    if (s + 5 < pages) {
        if (e + 1 < pages) items.emplace_back(std::nullopt);
        items.emplace_back(pages - 1);
    }
    return items;
}

void choose_members_page(MembersPageState& state, std::size_t target, MembersAction& action) {
    state.page = target;
    // The page must be filled completely by the rows held: page 5 at 50 a page needs 300, so 250
    // rows ask for more.
    if (state.rows.size() < (target + 1) * state.per_page && !state.exhausted && !state.loading)
        action = members_action::LoadMore{};
}

std::string relative_age(std::int64_t s) {
    struct Step {
        std::int64_t below, unit;
        const char* counted;
    };
    // The first step whose limit lies above the age is used, so the limits must rise. A month is
    // 30 days and a year 365, and divisions round down: 90 seconds is 1 minute, 364 days are 12
    // months.
    static constexpr Step kSteps[] = {
        {3'600, 60, i18n::marked("{n} mins ago")},
        {86'400, 3'600, i18n::marked("{n} hrs ago")},
        {2'592'000, 86'400, i18n::marked("{n} days ago")},
        {31'536'000, 2'592'000, i18n::marked("{n} months ago")},
    };
    // A negative age, from a time slightly ahead of the clock, also lands here.
    if (s < 60) return std::string(i18n::tr("just now"));
    for (const auto& step : kSteps)
        if (s < step.below) {
            return i18n::tr_count(step.counted, "n", static_cast<std::uint64_t>(s / step.unit));
        }
    return i18n::tr_count("{n} years ago", "n", static_cast<std::uint64_t>(s / 31'536'000));
}

// The bits above the lowest 22 are milliseconds from the service's own starting point; the
// constant shifts them to Unix time.
MemberJoinTime account_created_at(Id user) {
    return MemberJoinTime(std::chrono::milliseconds((user.get() >> 22) + 1420070400000ull));
}

// The view points into `row` and must not outlive it.
std::string_view member_display_name(const MemberRow& row) {
    if (row.nick) return *row.nick;
    return members_global_or_username(row.user);
}

}  // namespace kestrava::pages

namespace kestrava::search {

boost::json::object members_search_body(std::string_view text, std::uint8_t sort, std::uint32_t limit,
                                        const pages::MemberRow* cursor) {
    boost::json::object body{{"limit", limit}, {"sort", static_cast<int>(sort)}, {"or_query", boost::json::object()}};
    const std::string_view q = util::trim_white_space(text);
    boost::json::object and_query;
    if (!q.empty()) {
        // Fifteen or more digits are taken as a user id. A shorter number such as "12345" is
        // searched as a name.
        const bool by_id = q.size() >= 15 && std::ranges::all_of(q, [](char c) { return c >= '0' && c <= '9'; });
        and_query[by_id ? "user_id" : "usernames"] =
            boost::json::object{{"or_query", boost::json::array{boost::json::string(q)}}};
    }
    body["and_query"] = std::move(and_query);
    // The cursor is left out for sorts above 2. Sort 2 goes on "after" the last row, sorts 0 and 1
    // "before" it.
    if (cursor && sort <= 2) {
        // Milliseconds since 1970, or 0 when the row has no join time; the user id goes along with
        // it.
        const std::int64_t joined = cursor->joined_at ? cursor->joined_at->time_since_epoch().count() : 0;
        body[sort == 2 ? "after" : "before"] =
            boost::json::object{{"guild_joined_at", joined}, {"user_id", cursor->user.id.to_string()}};
    }
    return body;
}

}  // namespace kestrava::search
