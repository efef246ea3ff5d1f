// The Audit Log page: its request paths, paging through the answers, the
// stripe colours, which entries open, their sentences, detail lines and times.

#include "server_settings/tests/settings_fixture.hpp"

#include <date/tz.h>

#include <algorithm>
#include <limits>

#include "i18n/i18n.hpp"
#include "server_settings/audit_log_page.hpp"

namespace settings_test {
namespace {

namespace json = boost::json;

// Follows the audit log from request to text. A filter state becomes a path, the fetch puts its
// answer under one page key, and applying it replaces or extends the stored entries and users.
// Separate helpers turn an entry into its sentence, detail lines, stripe and time, and are tested
// on small JSON texts. The state's loading_more flag, set before the answer is applied, decides
// between replacing and extending. Language and clock format are shared by the whole process, so
// tests that change them must set them back.
TEST(AuditLogPath, FiltersAndPaging) {
    ss::AuditState none;
    ss::AuditState both;
    both.user_filter = 1001;
    both.action_filter = 22;
    EXPECT_EQ(ss::audit_log_path(Id(kGuild), none), "/guilds/10/audit-logs?limit=50");
    EXPECT_EQ(ss::audit_log_path(Id(kGuild), none, Id(555)), "/guilds/10/audit-logs?limit=50&before=555");
    EXPECT_EQ(ss::audit_log_path(Id(kGuild), both, Id(555)),
              "/guilds/10/audit-logs?limit=50&before=555&user_id=1001&action_type=22")
        << "Load More keeps the filters";
}

TEST(AuditLogStripe, ColourByActionType) {
    using enum ss::AuditStripe;
    // The colour is looked up by the exact number. The neighbours 9, 144, 191 and 194 stand beside
    // coloured kinds and still get amber, as do 0 and -1, so a range check that is off by one
    // shows up here.
    const std::pair<std::int64_t, ss::AuditStripe> cases[] = {
        {12, danger}, {193, danger}, {143, danger}, {11, amber}, {191, amber}, {192, green},
        {10, green},  {0, amber},    {9, amber},    {194, amber}, {144, amber}, {-1, amber}};
    for (const auto& [type, stripe] : cases) EXPECT_EQ(ss::audit_stripe(type), stripe) << type;
}

TEST(AuditLogEntries, WhichOpenAndWhatTheirBoxSays) {
    // Each line is a list of pieces, and a piece's flag says whether it is bold. An entry that
    // opens must have at least one line, and one that stays shut must have none.
    struct Case {
        const char* entry;
        bool expandable;
        std::vector<std::vector<ss::AuditSegment>> lines;
    };
    // An arrow appears only when the change has an old value: a topic with just a new one reads
    // "Topic: hello", while an old null reads "none" before the arrow. An old value without a new
    // one ends in "none". A status counts for kind 192 but not for 131, and an empty status,
    // reason or change list does not open the entry.
    const Case cases[] = {
        {R"({"id":"1","action_type":22,"user_id":"2","target_id":"3"})", false, {}},
        {R"({"id":"1","action_type":22,"changes":[],"reason":""})", false, {}},
        {R"({"id":"1","action_type":192,"options":{"status":"Jamming"}})", true, {{{"Set to", false}, {"Jamming", true}}}},
        {R"({"id":"1","action_type":192,"options":{"status":""}})", false, {}},
        {R"({"id":"1","action_type":131,"options":{"status":"not a voice status"}})", false, {}},
        {R"({"id":"1","action_type":22,"reason":"spam links"})", true, {{{"Reason:", true}, {"spam links", false}}}},
        {R"({"id":"1","action_type":11,"changes":[{"key":"name","old_value":"general","new_value":"lobby"},
            {"key":"topic","new_value":"hello"},{"key":"nsfw","old_value":true,"new_value":false},
            {"key":"rate_limit_per_user","old_value":10}]})",
         true,
         {{{"Name: general \u2192 lobby", false}}, {{"Topic: hello", false}}, {{"Nsfw: on \u2192 off", false}},
          {{"Rate limit per user: 10 \u2192 none", false}}}},
        // The status first, the reason last, whatever their order in the entry.
        {R"({"id":"1","action_type":192,"reason":"too loud","options":{"status":"Jamming"},
            "changes":[{"key":"status","new_value":"Jamming"}]})",
         true,
         {{{"Set to", false}, {"Jamming", true}}, {{"Status: Jamming", false}}, {{"Reason:", true}, {"too loud", false}}}},
        {R"({"id":"1","action_type":11,"changes":[{"key":"nsfw","old_value":false,"new_value":true},
            {"key":"topic","old_value":null,"new_value":"hi"},{"key":"$remove","new_value":[{"id":"17","name":"Crew"}]}]})",
         true,
         {{{"Nsfw: off \u2192 on", false}}, {{"Topic: none \u2192 hi", false}}, {{"Removed roles: Crew", false}}}},
        {R"({"id":"1","action_type":25,"changes":[{"key":"$add","new_value":[{"id":"17","name":"Crew"},{"id":"18","name":"Divers"}]}]})",
         true,
         {{{"Added roles: Crew, Divers", false}}}},
        // A change without a text key, and an element that is no change at all, still take their lines.
        {R"({"id":"1","action_type":11,"changes":[{"key":7,"old_value":1,"new_value":2},{"new_value":"x"},"odd",
            {"key":"bitrate"}]})",
         true,
         {{{": 1 \u2192 2", false}}, {{": x", false}}, {{"", false}}, {{"Bitrate", false}}}},
    };
    for (const auto& c : cases) {
        const auto entry = json::parse(c.entry).as_object();
        // Both functions are asked about the same entry because they must agree: an entry that
        // opened on an empty box, or hid lines it has, would fail one of the two checks.
        EXPECT_EQ(ss::audit_expandable(entry), c.expandable) << c.entry;
        EXPECT_EQ(ss::audit_detail_lines(entry), c.lines) << c.entry;
    }
}

TEST(AuditLogEntries, ValueTextsAndKeys) {
    const std::string long_topic(200, 'x');
    // 200 characters are cut to the first 160, and the ellipsis is added on top of those.
    const std::string cut = ss::audit_value_text(json::value(long_topic));
    EXPECT_EQ(cut, std::string(160, 'x') + "\u2026");
    EXPECT_EQ(ss::audit_value_text(json::value(std::string(160, 'y'))), std::string(160, 'y')) << "160 is not cut";
    std::string accents;
    // Each accented letter takes two bytes in UTF-8. The 161 letters make 322 bytes, and keeping
    // 160 of them leaves 320, so the cut never splits a letter.
    for (int i = 0; i < 161; ++i) accents += "\u00e9";
    EXPECT_EQ(ss::audit_value_text(json::value(accents)), accents.substr(0, 320) + "\u2026") << "characters, not bytes";
    // A list of objects with names is shown as the names alone. Other lists and objects keep their
    // JSON text.
    EXPECT_EQ(ss::audit_value_text(json::parse(R"([{"name":"a"},{"name":"b"}])")), "a, b");
    EXPECT_EQ(ss::audit_value_text(json::parse("[1,2]")), "[1,2]");
    EXPECT_EQ(ss::audit_value_text(json::parse(R"({"a":1})")), R"({"a":1})");
    EXPECT_EQ(ss::audit_value_text(json::parse("1.5")), "1.5");
    EXPECT_EQ(ss::humanize_key("rate_limit_per_user"), "Rate limit per user");
    // This key has no underscore to turn into a space and starts with no letter to capitalise, so
    // it comes back unchanged.
    EXPECT_EQ(ss::humanize_key("$add"), "$add");
}

TEST(AuditLogEntries, DurationsInWords) {
    // Values are rounded to the nearest unit, and the unit changes where rounding would fill it.
    // 3569 / 60 is 59.48 and gives 59 minutes; 3570 / 60 is 59.5, which would be 60 minutes and so
    // becomes 1 hour. Weeks are used only for whole ones: 604800 is 7 days and reads as 1 week,
    // but 691200 stays 8 days. Negative input counts as zero.
    const std::pair<std::int64_t, const char*> cases[] = {
        {-5, "0 seconds"},    {1, "1 second"},    {89, "89 seconds"}, {90, "2 minutes"},   {3569, "59 minutes"},
        {3570, "1 hour"},     {84599, "23 hours"}, {84600, "1 day"},   {604800, "1 week"}, {691200, "8 days"},
        {1209600, "2 weeks"}, {2592000, "30 days"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(ss::duration_text(seconds), text) << seconds;
}

// Fixture for tests that need the app's results or store. The server settings window is opened as
// a viewer of the log would open it, and the requests made on opening are thrown away.
class AuditLog : public SettingsWindow {
protected:
    void SetUp() override {
        set_permissions(0x80);  // View Audit Log
        kestrava::app::open_server_settings(*app, Id(kGuild));
        frame();
        sent();
    }
    // Takes the waiting page answer, if there is one, without running a frame. The host is made
    // anew on each call, so whatever must last from one page to the next has to be in the caller's
    // state.
    void apply(ss::AuditState& state) {
        auto host = kestrava::app::server_settings_host(*app);
        ss::apply_audit_page(*host, Id(kGuild), state);
    }
    // An answer of GET /guilds/{id}/audit-logs with `count` ban entries from id `first` down.
    static std::string page(int count, std::uint64_t first, const char* users) {
        json::array entries;
        // The ids count down, as the log runs from newest to oldest: page(50, 5000, ...) covers
        // 5000 to 4951, and page(3, 4950, ...) carries on with 4950 to 4948. The subtraction is
        // unsigned, so first must not be smaller than count - 1.
        for (int i = 0; i < count; ++i)
            entries.push_back(json::object{{"id", std::to_string(first - i)}, {"action_type", 22}, {"user_id", "1001"},
                                           {"target_id", "1003"}, {"changes", json::array{}}});
        // The user list is passed as JSON text so that each test decides which users a page
        // brings. The remaining lists are present but empty.
        return json::serialize(json::object{{"audit_log_entries", std::move(entries)}, {"users", json::parse(users)},
                                            {"webhooks", json::array{}}, {"integrations", json::array{}},
                                            {"threads", json::array{}}, {"guild_scheduled_events", json::array{}},
                                            {"auto_moderation_rules", json::array{}}, {"application_commands", json::array{}}});
    }
    // Reads the joined list, not the page answer. It needs a stored result: check that one exists
    // before calling this where the list may be absent.
    std::size_t shown() { return app->result("ss:audit:10")->value().at("audit_log_entries").as_array().size(); }
    // Users are kept under a key of their own, apart from the entries. The ids come back in stored
    // order, so a test can see both duplicates and order.
    std::vector<std::string> user_ids() {
        std::vector<std::string> out;
        for (const auto& user : app->result("ss:audit-users:10")->value().as_array())
            out.emplace_back(user.at("id").as_string());
        return out;
    }
};

TEST_F(AuditLog, PagesReplaceThenExtendTheListAndUsersJoinOnce) {
    ss::AuditState state;
    // 50 entries equal the limit in the request path, which is what makes this a full page.
    answer_json("ss:audit-page:10", page(50, 5000, R"([{"id":"1001","username":"sandy"},{"id":"1003","username":"spam"}])"));
    apply(state);
    EXPECT_EQ(shown(), 50u);
    EXPECT_TRUE(state.has_more) << "a full page may have more after it";
    // If the answer stayed, the next apply would take the same page a second time.
    EXPECT_FALSE(app->result("ss:audit-page:10")) << "the page answer is taken";

    // This flag marks the next answer as a later page. Without it the three entries below would
    // replace the 50 instead of joining them.
    state.loading_more = true;
    answer_json("ss:audit-page:10", page(3, 4950, R"([{"id":"1003","username":"spam"},{"id":"1004","username":"new"}])"));
    apply(state);
    EXPECT_EQ(shown(), 53u);
    // Three entries are fewer than the 50 asked for, so the end of the log is reached.
    EXPECT_FALSE(state.has_more);
    EXPECT_FALSE(state.loading_more);
    // User 1003 came with both pages and is listed once, in the place it first had.
    EXPECT_EQ(user_ids(), (std::vector<std::string>{"1001", "1003", "1004"}));

    // The flag was cleared by the page before, so this answer counts as a first page: 2 entries
    // remain, not 55.
    answer_json("ss:audit-page:10", page(2, 9000, "[]"));
    apply(state);
    EXPECT_EQ(shown(), 2u) << "a first page (new filters) replaces the list";
}

TEST_F(AuditLog, AFetchReplacedByNewFiltersDropsItsAnswer) {
    ss::AuditState state;
    auto host = kestrava::app::server_settings_host(*app);
    // The first fetch goes out at once, without filters. Its answer is left open so that the next
    // fetch meets a call under way.
    ss::fetch_audit_page(*host, Id(kGuild), state, "/guilds/10/audit-logs?limit=50");
    state.action_filter = 22;
    // Both fetches share one result key. Sending the second at once would leave no way to tell
    // whose answer arrives, so only its path is remembered for now.
    ss::fetch_audit_page(*host, Id(kGuild), state, ss::audit_log_path(Id(kGuild), state));
    EXPECT_EQ(sent().size(), 1u) << "the second waits for the first to answer";

    // This answers the old path. It is a perfectly good page, and it must still be dropped because
    // a newer path is waiting.
    answer_json("ss:audit-page:10", page(50, 5000, "[]"));
    apply(state);
    EXPECT_FALSE(app->result("ss:audit:10")) << "the unfiltered page is not shown";
    // Applying the outdated answer is what sends the waiting request, now with the filter in its
    // path.
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/guilds/10/audit-logs?limit=50&action_type=22");

    answer_json("ss:audit-page:10", page(2, 9000, "[]"));
    apply(state);
    EXPECT_EQ(shown(), 2u);
}

TEST(AuditLogPaging, ALaterPageAppendsItsArraysOnly) {
    struct Case {
        const char* stored;
        const char* page;
        const char* merged;
    };
    // Lists are simply joined, so user 1 appears twice here. A list the stored value lacks is
    // added, and a stored value that is no list gives way to the page's list. Values that are no
    // lists, such as the total, are left out. If the stored value is not an object, nothing
    // changes.
    const Case cases[] = {
        {R"({"audit_log_entries":[{"id":"3"}],"users":[{"id":"1"}]})",
         R"({"audit_log_entries":[{"id":"2"}],"users":[{"id":"1"}],"threads":[{"id":"9","name":"t"}]})",
         R"({"audit_log_entries":[{"id":"3"},{"id":"2"}],"users":[{"id":"1"},{"id":"1"}],"threads":[{"id":"9","name":"t"}]})"},
        {R"({"audit_log_entries":[{"id":"3"}]})", R"({"audit_log_entries":[]})", R"({"audit_log_entries":[{"id":"3"}]})"},
        {R"({"audit_log_entries":[{"id":"3"}],"webhooks":"odd"})", R"({"webhooks":[{"id":"5"}],"total":7})",
         R"({"audit_log_entries":[{"id":"3"}],"webhooks":[{"id":"5"}]})"},
        {R"([1])", R"({"audit_log_entries":[{"id":"2"}]})", R"([1])"},
    };
    for (const auto& c : cases) {
        // The merge changes its first argument in place, so each case parses a fresh one.
        json::value stored = json::parse(c.stored);
        ss::merge_audit_page(stored, json::parse(c.page));
        EXPECT_EQ(stored, json::parse(c.merged)) << c.page;
    }
}

TEST(AuditLogEntries, NamesFromChanges) {
    struct Case {
        const char* entry;
        std::optional<std::string> name, code;
    };
    // Only the first change with the key counts: a name of 7 is not skipped in favour of "second".
    // An empty new name gives no name and does not fall back to "general". The plain value text is
    // less strict: an empty new code stays empty, and only null falls back to the old "crabs".
    const Case cases[] = {
        {R"({"changes":[{"key":"name","old_value":"general","new_value":"lobby"}]})", "lobby", std::nullopt},
        {R"({"changes":[{"key":"name","old_value":"general"}]})", "general", std::nullopt},
        {R"({"changes":[{"key":"name","old_value":"general","new_value":""}]})", std::nullopt, std::nullopt},
        {R"({"changes":[{"key":"name","new_value":7},{"key":"name","new_value":"second"}]})", std::nullopt, std::nullopt},
        {R"({"changes":[{"key":"code","new_value":"","old_value":"crabs"}]})", std::nullopt, ""},
        {R"({"changes":[{"key":"code","new_value":null,"old_value":"crabs"}]})", std::nullopt, "crabs"},
        {R"({"changes":"none"})", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto entry = json::parse(c.entry).as_object();
        EXPECT_EQ(ss::name_from_changes(entry), c.name) << c.entry;
        // The pointer is null when no change has the key, and otherwise leads into entry, which
        // has to stay alive while it is used.
        const json::object* code = ss::find_change(entry, "code");
        EXPECT_EQ(code ? ss::change_value_text(*code) : std::nullopt, c.code) << c.entry;
    }
}

// The action filter offers every documented kind, in number order.
TEST(AuditLogFilters, EveryActionKindInOrder) {
    const auto& kinds = ss::audit_action_names();
    EXPECT_EQ(kinds.size(), 59u);
    // Sorted by number alone. Equal neighbours would pass this check, so it does not prove that
    // the numbers are unique.
    EXPECT_TRUE(std::ranges::is_sorted(kinds, {}, &std::pair<std::int64_t, std::string_view>::first));
    const std::pair<std::int64_t, std::string_view> some[] = {
        {13, "Create Channel Permissions"}, {28, "Add Bot"}, {73, "Bulk Delete Messages"},
        {121, "Update Command Permissions"}, {145, "AutoMod Timeout Member"}, {193, "Clear Voice Channel Status"}};
    // Searches for the whole pair, so a right name under a wrong number fails as well.
    for (const auto& kind : some) EXPECT_NE(std::ranges::find(kinds, kind), kinds.end()) << kind.second;
}

// A kind of action in the filter is named apart from the button of the same English words: in Russian
// the filter lists nouns ("Создание канала") where the channel menu asks "Создать канал".
TEST(AuditLogFilters, KindsAreNamedApartFromButtonsOfTheSameWords) {
    // The destructor restores English however the test is left. The language is shared by the
    // process, and the tests after this one compare English text.
    struct English {
        ~English() { kestrava::i18n::set_language("en-US"); }
    } back_to_english;
    // Looks up the name by number and translates it as the filter does. The found entry is used
    // unchecked, so pass only numbers that are in the list.
    const auto name_of = [](std::int64_t type) {
        const auto& kinds = ss::audit_action_names();
        const auto found = std::ranges::find(kinds, type, &std::pair<std::int64_t, std::string_view>::first);
        return std::string(kestrava::i18n::tr_contextual(found->second));
    };
    EXPECT_EQ(name_of(10), "Create Channel") << "English shows the words after the note";
    kestrava::i18n::set_language("ru");
    EXPECT_EQ(name_of(10), "Создание канала");
    EXPECT_EQ(name_of(11), "Изменение канала") << "a name of the filter alone";
    // The same English words looked up without the note must still find the button's text. If both
    // shared one entry, one of the two places would show the wrong form.
    EXPECT_EQ(kestrava::i18n::tr("Create Channel"), "Создать канал") << "the button keeps its verb";
    kestrava::i18n::set_language("pl");
    EXPECT_EQ(name_of(74), "Przypięcie wiadomości");
    EXPECT_EQ(kestrava::i18n::tr("Pin Message"), "Przypnij wiadomość");
}

TEST(AuditLogPaging, LoadMoreOnlyAfterAFullPageEndingInAnId) {
    ss::AuditState state;
    state.has_more = true;
    // The pages here have two entries, so fullness is not judged from the list: that part is
    // carried by has_more, set above.
    const auto with_ids = json::parse(R"([{"id":"2"},{"id":"1"}])").as_array();
    const auto last_without = json::parse(R"([{"id":"2"},{"action_type":22}])").as_array();
    EXPECT_TRUE(ss::audit_offers_more(state, with_ids));
    // The next request takes its "before" from the last entry's id. With no id there, the path
    // would have no starting point.
    EXPECT_FALSE(ss::audit_offers_more(state, last_without)) << "its next page would be the first again";
    EXPECT_FALSE(ss::audit_offers_more(state, json::array{}));
    state.has_more = false;
    // The same entries that were accepted above are now refused, which leaves has_more as the only
    // cause.
    EXPECT_FALSE(ss::audit_offers_more(state, with_ids));
}

TEST_F(AuditLog, RefusalsOfTheFirstAndOfALaterPage) {
    ss::AuditState state;
    // loading_more is false in a new state, so this refusal belongs to a first page: it goes into
    // load_error and makes no toast.
    answer("ss:audit-page:10", refusal("Missing Permissions", 403, 50013));
    apply(state);
    EXPECT_EQ(state.load_error, std::optional<std::string>("Missing Permissions"));
    EXPECT_TRUE(toasts().empty()) << "a first page's refusal is shown in place of the list";

    answer_json("ss:audit-page:10", page(50, 5000, "[]"));
    apply(state);
    EXPECT_FALSE(state.load_error) << "Try Again that works clears the failure";
    // Marks the next answer as a later page. Its refusal must leave the 50 entries alone and be
    // told in a toast instead of load_error.
    state.loading_more = true;
    answer("ss:audit-page:10", refusal("Service Unavailable", 503));
    apply(state);
    EXPECT_EQ(shown(), 50u) << "the list stays";
    EXPECT_FALSE(state.loading_more) << "Load More can be tried again";
    // Exactly one toast in the whole test: the later page's refusal made it, and the first page's
    // made none.
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0].text, "Couldn't load more of the audit log: Service Unavailable");
}

TEST_F(AuditLog, SentencesNameTheirTargets) {
    auto& store = app->store();
    // Role 17 and user 1005 are put into the store only, not into the answer's user list, so a
    // sentence naming them shows that the store is searched too.
    discord::model::Role crew;
    crew.id = Id(17);
    crew.name = "Crew";
    crew.permissions = "0";
    store.guilds[Id(kGuild)].roles.push_back(crew);
    discord::model::User known;
    known.id = Id(1005);
    known.username = "pearl";
    store.users[known.id] = known;
    // User 1003 has both names, to show which one is used. User 1004 has no username, to show what
    // a listed but incomplete user gives.
    const auto users =
        json::parse(R"([{"id":"1003","username":"spam","global_name":"Spam Bot"},{"id":"1004","global_name":"Nameless"}])")
            .as_array();
    // Puts the bold pieces in brackets, so one text comparison checks both the wording and where
    // each name begins and ends. No answer lists are passed, which is allowed.
    const auto sentence = [&](const char* entry) {
        std::string out;
        for (const auto& segment : ss::audit_entry(store, Id(kGuild), json::parse(entry).as_object(), users))
            out += segment.bold ? "[" + segment.text + "]" : segment.text;
        return out;
    };
    EXPECT_EQ(sentence(R"({"action_type":22,"target_id":"1003"})"), " banned [spam]") << "the username, not the global name";
    EXPECT_EQ(sentence(R"({"action_type":20,"target_id":"1005"})"), " kicked [pearl]") << "a user the store knows";
    EXPECT_EQ(sentence(R"({"action_type":20,"target_id":"1006"})"), " kicked [Unknown User]");
    // Being listed is enough to end the search: the missing username gives an empty name, not
    // "Unknown User".
    EXPECT_EQ(sentence(R"({"action_type":20,"target_id":"1004"})"), " kicked []") << "listed without a username";
    EXPECT_EQ(sentence(R"({"action_type":31,"target_id":"17"})"), " updated the role [Crew]");
    EXPECT_EQ(sentence(R"({"action_type":32,"target_id":"99","changes":[{"key":"name","old_value":"Old Crew"}]})"),
              " deleted the role [Old Crew]")
        << "a deleted role is named from its changes";
    // The store knows channel 11 as a text channel, which supplies both the words "a text channel"
    // and the # before its name.
    EXPECT_EQ(sentence(R"({"action_type":10,"target_id":"11"})"), " created a text channel [#general]");
    EXPECT_EQ(sentence(R"({"action_type":11,"target_id":"12"})"), " updated the channel [Lounge]") << "no # for voice";
    EXPECT_EQ(sentence(R"({"action_type":12,"target_id":"77","changes":[{"key":"name","old_value":"news"},
                  {"key":"type","old_value":5}]})"),
              " removed [#news]")
        << "a deleted announcement channel, named and typed from its changes";
    // Kind 13 takes no #, unlike kind 5 above. Channel 77 is not in the store, so the kind has to
    // come from the changes.
    EXPECT_EQ(sentence(R"({"action_type":12,"target_id":"77","changes":[{"key":"name","old_value":"Stage"},
                  {"key":"type","old_value":13}]})"),
              " removed [Stage]");
    EXPECT_EQ(sentence(R"({"action_type":12,"target_id":"77"})"), " removed [a deleted channel]");
    EXPECT_EQ(sentence(R"({"action_type":32,"target_id":"99"})"), " deleted the role [a deleted role]");
    EXPECT_EQ(sentence(R"({"action_type":52,"target_id":"5"})"), " deleted the webhook [a webhook]");
    EXPECT_EQ(sentence(R"({"action_type":142,"changes":[{"key":"name","old_value":"No invites"}]})"),
              " deleted the AutoMod rule [No invites]");
    // With no target id at all the member is "someone". An id that nobody knows gives "Unknown
    // User" instead.
    EXPECT_EQ(sentence(R"({"action_type":20})"), " kicked [someone]");
    // Webhooks, apps, events and threads by the answer's lists, before their changes.
    const auto answer = json::parse(R"({"webhooks":[{"id":"5","name":"Tide Reports"}],"integrations":[{"id":"8","name":""}],
        "guild_scheduled_events":[],"threads":[{"id":"13","name":"Crab facts"}]})").as_object();
    // The same as sentence, but with the answer's lists passed along. Only these calls can name a
    // webhook, app or thread by its id.
    const auto with_lists = [&](const char* entry) {
        std::string out;
        for (const auto& segment : ss::audit_entry(store, Id(kGuild), json::parse(entry).as_object(), users, &answer))
            out += segment.bold ? "[" + segment.text + "]" : segment.text;
        return out;
    };
    // The list says "Tide Reports" and the change says "Tides"; the listed name wins.
    EXPECT_EQ(with_lists(R"({"action_type":51,"target_id":"5","changes":[{"key":"name","new_value":"Tides"}]})"),
              " updated the webhook [Tide Reports]");
    EXPECT_EQ(with_lists(R"({"action_type":82,"target_id":"8","changes":[{"key":"name","old_value":"Crab Bot"}]})"),
              " removed the integration [Crab Bot]")
        << "a listed app without a name is named from its changes";
    EXPECT_EQ(with_lists(R"({"action_type":112,"target_id":"13"})"), " deleted the thread [Crab facts]");
    // The event list is there but empty and the entry has no changes, so the general words are
    // used.
    EXPECT_EQ(with_lists(R"({"action_type":102,"target_id":"9"})"), " deleted the event [an event]");
    EXPECT_EQ(sentence(R"({"action_type":40,"changes":[{"key":"code","new_value":"crabs"}]})"),
              " created an invite [crabs]");
    EXPECT_EQ(sentence(R"({"action_type":1})"), " updated the server");
    // Entry id 4194304000 was made 1000 ms after the service's epoch: 1420070401 s.
    EXPECT_EQ(sentence(R"({"action_type":24,"id":"4194304000","target_id":"1003","changes":[
                  {"key":"communication_disabled_until","new_value":"2015-01-08T00:00:01+00:00"}]})"),
              " timed out [spam] for 1 week");
    EXPECT_EQ(sentence(R"({"action_type":24,"target_id":"1003","changes":[
                  {"key":"communication_disabled_until","old_value":"2015-01-08T00:00:01+00:00","new_value":null}]})"),
              " removed the time out from [spam]");
    EXPECT_EQ(sentence(R"({"action_type":999})"), " made a change (action 999)");
    // A missing kind is read as 0 and falls into the same general sentence as an unknown number.
    EXPECT_EQ(sentence(R"({})"), " made a change (action 0)");
    EXPECT_EQ(sentence(R"({"action_type":143,"target_id":"1003","options":{"auto_moderation_rule_name":"No invites"}})"),
              " blocked a message by [spam] ([No invites])");
    EXPECT_EQ(sentence(R"({"action_type":145,"target_id":"1003","options":{"auto_moderation_rule_name":""}})"),
              " timed out [spam]")
        << "without a rule name nothing follows the member";
}

// The sentences of entries that name a second thing, a count, a kind or a member change.
TEST_F(AuditLog, SentencesWithCountsKindsAndSecondNames) {
    // This test gets a fresh store. User 1005 and role 17 are not added here, which is why the
    // override entry for 1005 below reads "Unknown User".
    auto& store = app->store();
    discord::model::GuildEmoji crab;
    crab.id = Id(44);
    crab.name = "crab";
    store.guilds[Id(kGuild)].emojis.push_back(crab);
    const auto users = json::parse(R"([{"id":"1003","username":"spam","global_name":"Spam Bot"}])").as_array();
    // App 8 is listed with an empty name and app 9 with a real one, so the command permission
    // entries can show both the name and the fallback.
    const auto answer = json::parse(R"({"integrations":[{"id":"8","name":""},{"id":"9","name":"Crab Bot"}],
        "threads":[]})").as_object();
    struct Case {
        const char* entry;
        const char* sentence;
    };
    // Counts arrive as text, such as "4". A missing count is 0 for a prune but one message for a
    // delete. Override type 0 written as a number is not the text "0", so id 1003 is taken as a
    // member and the role name is ignored. Likewise the text "true" is not a true value and reads
    // as undeafened, and an unreadable time-out date reads as a removed one.
    const Case cases[] = {
        // A created channel's kind from its "type" change.
        {R"({"action_type":10,"target_id":"12","changes":[{"key":"type","new_value":2}]})", " created a voice channel [Lounge]"},
        {R"({"action_type":10,"target_id":"90","changes":[{"key":"name","new_value":"Info"},{"key":"type","new_value":4}]})",
         " created a category [Info]"},
        // Overrides name a role by its text type "0", else the member of "id", and then the channel.
        {R"({"action_type":13,"target_id":"11","options":{"type":"0","id":"17","role_name":"Crew"}})",
         " added permission overrides for [Crew] in [#general]"},
        {R"({"action_type":14,"target_id":"11","options":{"type":0,"id":"1003","role_name":"Crew"}})",
         " updated permission overrides for [spam] in [#general]"},
        {R"({"action_type":15,"target_id":"11","options":{"type":"1","id":"1005"}})",
         " removed permission overrides for [Unknown User] from [#general]"},
        {R"({"action_type":21,"options":{"members_removed":"4","delete_member_days":"7"}})",
         " pruned 4 members for 7 days of inactivity"},
        {R"({"action_type":21})", " pruned 0 members for 0 days of inactivity"},
        {R"({"action_type":23,"target_id":"1003"})", " revoked the ban for [spam]"},
        {R"({"action_type":25,"target_id":"1003"})", " updated roles for [spam]"},
        {R"({"action_type":26,"options":{"count":"1","channel_id":"12"}})", " moved 1 member to [Lounge]"},
        {R"({"action_type":27,"options":{"count":"3"}})", " disconnected 3 members from voice"},
        {R"({"action_type":28,"target_id":"1003"})", " added [spam] to the server"},
        // Message deletes: one or a count, by whom and where.
        {R"({"action_type":72,"target_id":"1003","options":{"count":"3","channel_id":"11"}})",
         " deleted 3 messages by [spam] in [#general]"},
        {R"({"action_type":72,"target_id":"1003","options":{"count":"1","channel_id":"11"}})",
         " deleted a message by [spam] in [#general]"},
        {R"({"action_type":72,"target_id":"1003","options":{"channel_id":"11"}})", " deleted a message by [spam] in [#general]"},
        {R"({"action_type":73,"target_id":"11","options":{"count":"1"}})", " deleted 1 message in [#general]"},
        {R"({"action_type":73,"target_id":"11","options":{"count":"12"}})", " deleted 12 messages in [#general]"},
        {R"({"action_type":75,"target_id":"1003","options":{"channel_id":"11"}})", " unpinned a message by [spam] in [#general]"},
        // Emoji: the changes, then the server's emoji in the store, then the fallback.
        {R"({"action_type":61,"target_id":"44"})", " updated the emoji [crab]"},
        {R"({"action_type":62,"target_id":"44","changes":[{"key":"name","old_value":"lobster"}]})", " deleted the emoji [lobster]"},
        {R"({"action_type":60,"target_id":"45"})", " created the emoji [an emoji]"},
        // A stage by its topic.
        {R"({"action_type":83,"changes":[{"key":"topic","new_value":"Crab talk"}]})", " started the stage [Crab talk]"},
        {R"({"action_type":85})", " ended the stage [a stage]"},
        // Command permissions name the listed app only.
        {R"({"action_type":121,"target_id":"9"})", " updated command permissions for [Crab Bot]"},
        {R"({"action_type":121,"target_id":"8","changes":[{"key":"name","new_value":"Other"}]})",
         " updated command permissions for [an app]"},
        {R"({"action_type":111,"target_id":"11"})", " updated the thread [#general]"},
        {R"({"action_type":130,"target_id":"3"})", " uploaded the sound [a sound]"},
        {R"({"action_type":40})", " created an invite []"},
        // Member updates: a time-out first, then a nickname, a mute, a deafen.
        {R"({"action_type":24,"target_id":"1003","user_id":"1003","changes":[{"key":"nick","new_value":"crab"}]})",
         " changed their nickname"},
        {R"({"action_type":24,"target_id":"1003","user_id":"1005","changes":[{"key":"nick","new_value":"crab"}]})",
         " changed the nickname of [spam]"},
        {R"({"action_type":24,"target_id":"1003","changes":[{"key":"nick"},
            {"key":"communication_disabled_until","new_value":"x"}]})",
         " removed the time out from [spam]"},
        {R"({"action_type":24,"target_id":"1003","changes":[{"key":"mute","new_value":true}]})", " server muted [spam]"},
        {R"({"action_type":24,"target_id":"1003","changes":[{"key":"mute","new_value":false}]})", " server unmuted [spam]"},
        {R"({"action_type":24,"target_id":"1003","changes":[{"key":"deaf","new_value":true}]})", " server deafened [spam]"},
        {R"({"action_type":24,"target_id":"1003","changes":[{"key":"deaf","new_value":"true"}]})", " server undeafened [spam]"},
        {R"({"action_type":24,"target_id":"1003","changes":[{"key":"roles"}]})", " updated [spam]"},
        {R"({"action_type":151})", " accepted the server subscription terms"},
        {R"({"action_type":165})", " updated onboarding"},
        {R"({"action_type":190})", " updated the server guide"},
    };
    for (const auto& c : cases) {
        std::string out;
        // Every case gets the answer's lists, including those that do not need them. Channel 11 is
        // absent from the empty thread list, so the thread sentence finds its name in the store.
        for (const auto& segment : ss::audit_entry(store, Id(kGuild), json::parse(c.entry).as_object(), users, &answer))
            out += segment.bold ? "[" + segment.text + "]" : segment.text;
        EXPECT_EQ(out, c.sentence) << c.entry;
    }
}

// A translation may move the names: each is still its own bold piece, in the translation's order.
TEST_F(AuditLog, TranslatedSentenceKeepsItsNamesApart) {
    // Restores English at the end of the test, even after a failure, since the sentence tests
    // around it expect English words.
    struct English {
        ~English() { kestrava::i18n::set_language("en-US"); }
    } back_to_english;
    kestrava::i18n::set_language("pt-BR");
    const auto users = json::parse(R"([{"id":"1003","username":"spam"}])").as_array();
    const auto entry = json::parse(R"({"action_type":72,"target_id":"1003","options":{"count":"3","channel_id":"11"}})");
    // Compared piece by piece, not as joined text: a name that had melted into the words around it
    // would read the same but lose its bold. The first piece starts with a space, and the sentence
    // does not say who acted.
    const std::vector<ss::AuditSegment> expected{
        {" excluiu 3 mensagens de ", false}, {"spam", true}, {" em ", false}, {"#general", true}};
    EXPECT_EQ(ss::audit_entry(app->store(), Id(kGuild), entry.as_object(), users), expected);
    // The store has channel 12 as a voice channel, yet the change says kind 4. The change decides
    // the word "categoria", while the name still comes from the store.
    const auto created = json::parse(R"({"action_type":10,"target_id":"12","changes":[{"key":"type","new_value":4}]})");
    const std::vector<ss::AuditSegment> category{{" criou uma categoria ", false}, {"Lounge", true}};
    EXPECT_EQ(ss::audit_entry(app->store(), Id(kGuild), created.as_object(), users), category);
    const auto pruned = json::parse(R"({"action_type":21,"options":{"members_removed":"1","delete_member_days":"7"}})");
    const std::vector<ss::AuditSegment> one_member{{" removeu 1 membro por 7 dias de inatividade", false}};
    EXPECT_EQ(ss::audit_entry(app->store(), Id(kGuild), pruned.as_object(), users), one_member) << "the member count's plural";
    // The numbers are turned round from the case above, 3 members and 1 day. One sentence holds
    // two plurals, and each must follow its own number.
    const auto one_day = json::parse(R"({"action_type":21,"options":{"members_removed":"3","delete_member_days":"1"}})");
    const std::vector<ss::AuditSegment> three_members{{" removeu 3 membros por 1 dia de inatividade", false}};
    EXPECT_EQ(ss::audit_entry(app->store(), Id(kGuild), one_day.as_object(), users), three_members) << "the days' plural";
}

TEST(AuditLogTime, DaysBackFromNow) {
    // Saturday 19 December 2026, 18:00 UTC.
    const auto now = std::chrono::sys_days{std::chrono::year{2026} / 12 / 19} + std::chrono::hours{18};
    // A null zone makes the clock count in UTC. The current time is fixed too, so the results do
    // not depend on the day or place the test runs.
    const kestrava::i18n::Clock utc{.zone = nullptr, .now = std::chrono::time_point_cast<std::chrono::seconds>(now)};
    // Gives milliseconds for a full hour, counted from the midnight that starts 19 December. A
    // negative number of days goes forward: at(-2, 8) is 21 December at 08:00.
    const auto at = [&](int days_back, int hour) {
        const auto moment = std::chrono::sys_days{std::chrono::year{2026} / 12 / 19} - std::chrono::days{days_back} +
                            std::chrono::hours{hour};
        return std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count();
    };
    kestrava::i18n::set_24_hour(true);
    EXPECT_EQ(ss::audit_time_text(at(0, 9), utc), "Today at 09:00");
    EXPECT_EQ(ss::audit_time_text(at(1, 23), utc), "Yesterday at 23:00");
    // Five days before Saturday the 19th is Monday the 14th, still within the week in which a
    // weekday name is clear.
    EXPECT_EQ(ss::audit_time_text(at(5, 8), utc), "Last Monday at 08:00");
    // Seven days back is a Saturday again, and "Last Saturday" could be misread, so the date takes
    // over from here.
    EXPECT_EQ(ss::audit_time_text(at(7, 8), utc), "12/12/2026") << "a week back is a date";
    EXPECT_EQ(ss::audit_time_text(at(8, 8), utc), "11/12/2026") << "the day first, then the month";
    EXPECT_EQ(ss::audit_time_text(at(-2, 8), utc), "21/12/2026") << "a date to come";
    // This many milliseconds is about 292 million years, while a chrono year ends at 32767. The
    // result is empty text, not a wrong date.
    EXPECT_EQ(ss::audit_time_text(std::numeric_limits<std::int64_t>::max(), utc), "") << "past the calendar's years";
    // Local days count: 01:30 on the 19th in São Paulo is the 18th there.
    const kestrava::i18n::Clock sao_paulo{.zone = date::locate_zone("America/Sao_Paulo"), .now = utc.now};
    // 01:30 UTC is 22:30 on the 18th at three hours behind. The current time there is 15:00 on the
    // 19th, so the day before is yesterday, although both moments share one UTC date.
    EXPECT_EQ(ss::audit_time_text(at(0, 1) + 30 * 60 * 1000, sao_paulo), "Yesterday at 22:30");
    // A line that opens with a day its language writes in lower case starts with a capital.
    struct English {
        ~English() { kestrava::i18n::set_language("en-US"); }
    } back_to_english;
    // All four describe Monday 14 December at 18:00. The Spanish and Swedish lines begin with
    // another word, so it is the line's first letter that is raised, not the weekday's.
    const std::pair<const char*, const char*> opening_days[]{
        {"es-ES", "El lunes a las 18:00"}, {"pt-BR", "Segunda-feira às 18:00"},
        {"cs", "Pondělí v 18:00"},         {"sv-SE", "I måndags kl. 18:00"}};
    for (const auto& [language, want] : opening_days) {
        // The language stays set after the loop; the guard above puts English back when the test
        // ends.
        kestrava::i18n::set_language(language);
        EXPECT_EQ(ss::audit_time_text(at(5, 18), utc), want) << language;
    }
    // The guard restores only the language, so the clock format has to be put back by hand.
    kestrava::i18n::set_24_hour(false);
}

}  // namespace
}  // namespace settings_test
