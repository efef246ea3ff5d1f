// The saved accounts: accounts.json byte for byte, its reader, the token rules
// and the account operations over a credential store kept in memory.
#include <gtest/gtest.h>

#include <cstdlib>

#include "discord/model/user.hpp"
#include "login/accounts.hpp"
#include "login/tests/memory_store.hpp"
#include "login/token_id.hpp"
#include "support/temp_dir.hpp"
#include "util/base64.hpp"
#include "util/file_io.hpp"

namespace {

namespace fs = std::filesystem;
using kestrava::accounts::Account;
using kestrava::accounts::Accounts;
using kestrava::accounts::Id;
using kestrava::accounts::Saved;
using kestrava::accounts::testing::MemoryStore;

// The exact text the writer must give for two_accounts(): ids are quoted, absent values are
// written as null, and no newline follows the last brace. The raw string keeps the backslashes, so
// the quotes in the second name are escaped as they are in the file.
constexpr const char* kTwoAccounts = R"({
  "list": [
    {
      "id": "80351110224678912",
      "username": "ana",
      "global_name": null,
      "avatar": null
    },
    {
      "id": "41771983423143937",
      "username": "bruno",
      "global_name": "Bruno \"B\" Reis",
      "avatar": "a_1f0c"
    }
  ],
  "active": "41771983423143937"
})";

// The same data as kTwoAccounts, in the same order. The active account is the second one, so a
// reader that simply took the first would fail.
Saved two_accounts() {
    Saved saved;
    saved.list.push_back(Account{.id = Id(80351110224678912), .username = "ana"});
    saved.list.push_back(Account{.id = Id(41771983423143937), .username = "bruno",
                                 .global_name = "Bruno \"B\" Reis", .avatar = "a_1f0c"});
    saved.active = Id(41771983423143937);
    return saved;
}

// A token of the service's shape for `id`.
std::string token_for(std::uint64_t id) {
    // A 17-digit id encodes to 24 characters with one "=" at the end, which leaves a first segment
    // of 23; the padded form has its own rows in the UserIdFromToken table.
    std::string segment = util::base64_encode(std::to_string(id));
    while (segment.ends_with('=')) segment.pop_back();
    return segment + ".GvB1xw.signature";
}

TEST(AccountsFile, TwoAccountsGiveTheSeventeenLinesAndReadBack) {
    const auto text = kestrava::accounts::to_text(two_accounts());
    EXPECT_EQ(text, kTwoAccounts);
    // Sixteen newlines make seventeen lines, as the last line ends without one.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 16);
    EXPECT_EQ(kestrava::accounts::from_text(text), two_accounts());
    EXPECT_EQ(kestrava::accounts::to_text(Saved{}), "{\n  \"list\": [],\n  \"active\": null\n}");
}

// Pins what from_text accepts. Objects may also be written as arrays in field order, ids may be
// strings or numbers, unknown keys are skipped and missing ones take their defaults. A repeated
// known key, a null username, a wrong type, a surplus array element, or text that is cut off or
// goes on after the value makes the whole file broken.
TEST(AccountsFile, ReaderTable) {
    Saved one;
    one.list.push_back(Account{.id = Id(5), .username = "x"});
    one.active = Id(5);
    // An entry without any fields still reads as an account, with id 0 and an empty name.
    Saved bare;
    bare.list.push_back(Account{.id = Id(0)});
    struct Case {
        const char* text;
        std::optional<Saved> expected;  // none: broken
    };
    const std::vector<Case> cases = {
        {R"({"list": [{"id": "5", "username": "x"}], "active": "5"})", one},
        {R"({"list": [{"id": 5, "username": "x", "global_name": null}], "active": 5})", one},
        {R"({"list": [[5, "x", null, null]], "active": "5", "more": {"a": [1]}})", one},
        {R"([[{"id": "5", "username": "x", "extra": true}], "5"])", one},
        {R"({"list": [{}]})", bare},
        {R"([])", Saved{}},
        {R"({})", Saved{}},
        {R"({"list": [], "list": []})", std::nullopt},
        {R"({"list": [{"id": "5", "id": "6"}]})", std::nullopt},
        {R"({"list": [{"username": null}]})", std::nullopt},
        {R"({"list": {}})", std::nullopt},
        {R"({"active": true})", std::nullopt},
        {R"({"active": "5x"})", std::nullopt},
        {R"([[], null, 3])", std::nullopt},
        {R"({"list": [[5, "x", null, null, 1]]})", std::nullopt},
        {R"({} x)", std::nullopt},
        {R"({"list": [)", std::nullopt},
        {R"("list")", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto read = kestrava::accounts::from_text(c.text);
        if (c.expected) {
            // Stops the test here on an unexpected refusal, since the next line dereferences the
            // result.
            ASSERT_TRUE(read) << c.text << ": " << read.error();
            EXPECT_EQ(*read, *c.expected) << c.text;
        } else {
            EXPECT_FALSE(read) << c.text;
        }
    }
}

// The id is the text before the first ".", decoded from base64 and read as an unsigned 64-bit
// decimal with at most one leading "+". Thus "MTIz", with or without a dot after it, gives 123,
// "+42" gives 42 and "++42" gives none. The largest value, 18446744073709551615, still fits; one
// more is refused and does not wrap round.
TEST(TokenRules, UserIdFromToken) {
    const auto b64 = [](std::string_view text) { return util::base64_encode(text); };
    struct Case {
        std::string token;
        std::optional<std::uint64_t> id;
    };
    const std::vector<Case> cases = {
        {token_for(80351110224678912), 80351110224678912},
        {b64("80351110224678912") + ".x.y", 80351110224678912},     // with "=" padding
        {b64("80351110224678912") + "==.x", 80351110224678912},     // extra "="
        {b64("123"), 123},                                          // no "." at all
        {"Pj4-", std::nullopt},                                     // URL-safe alphabet, not digits
        {"MTIz", 123},
        {"MTIz.", 123},
        {b64("+42"), 42},
        {b64("++42"), std::nullopt},
        {b64("+"), std::nullopt},
        {b64("12a"), std::nullopt},
        {b64(""), std::nullopt},
        {"", std::nullopt},
        {b64("-1"), std::nullopt},
        {b64("18446744073709551615"), 18446744073709551615ull},
        {b64("18446744073709551616"), std::nullopt},  // overflow
        {b64(" 12"), std::nullopt},
        {"MTIz!", std::nullopt},
        {"MTJ", std::nullopt},                       // non-zero trailing bits
        {"MQ", 1},
        {"M", std::nullopt},
        {b64("\xff\xfe"), std::nullopt},             // not UTF-8
    };
    for (const auto& c : cases) {
        const auto id = kestrava::accounts::user_id_from_token(c.token);
        // Both sides become optional numbers, so a refused token and a wrong id are caught by the
        // same comparison.
        EXPECT_EQ(id ? std::optional(id->get()) : std::nullopt, c.id) << c.token;
    }
    // Decimal digits never encode to "+", "/", "-" or "_", so either alphabet
    // reads an id alike; the URL-safe one is only tried and must not throw.
    EXPECT_FALSE(kestrava::accounts::user_id_from_token("OT4_"));
    EXPECT_FALSE(kestrava::accounts::user_id_from_token("OT4/"));
}

// The tag is eight hex digits; the log and the logout messages show it in place of the token.
TEST(TokenRules, TagIsTheDigestPrefix) { EXPECT_EQ(kestrava::accounts::token_tag("abc"), "ba7816bf"); }

// Gives each test its own directory and in-memory credential store, so files and tokens do not
// carry over from one test to the next.
class AccountsOnDisk : public ::testing::Test {
protected:
    // Points the cache into the temporary directory as well, because removing an account also
    // deletes its cache directory.
    void SetUp() override { ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1); }

    fs::path data() const { return dir / "data"; }
    // Builds a new object over the same directory and store at each call. Tests that load and then
    // save keep one object for both steps.
    Accounts accounts() { return Accounts(data(), store); }
    std::string file_text(const char* name = "accounts.json") const {
        // The fallback text is not JSON, so a missing file cannot pass for an expected one.
        return util::read_file(data() / name).value_or("<missing>");
    }
    void put_file(const char* name, std::string_view text) const {
        fs::create_directories(data());
        ASSERT_TRUE(util::write_file_atomically(data() / name, text));
    }

    test_support::TempDir dir;
    MemoryStore store;
};

// Loading must not create a file when there is nothing to save, and it must also work without a
// data directory.
TEST_F(AccountsOnDisk, NoFileAndNoLegacyEntryGiveNothingAndWriteNothing) {
    EXPECT_EQ(accounts().load(), Saved{});
    EXPECT_FALSE(fs::exists(data() / "accounts.json"));
    EXPECT_EQ(Accounts(std::nullopt, store).load(), Saved{});
}

TEST_F(AccountsOnDisk, LegacyLoginIsTakenOverOnce) {
    const std::uint64_t id = 80351110224678912;
    // The account's id is read out of this token, so it needs a first segment that decodes to
    // digits.
    store.entries["discord-token"] = {token_for(id), std::nullopt};
    put_file("nav.json", "{\"nav\":1}");
    // The blanks, the last slash and the newline are there on purpose: the base stored with the
    // token must come out without them.
    put_file("server", " http://127.0.0.1:9000/ \n");

    const Saved saved = accounts().load();
    ASSERT_EQ(saved.list.size(), 1u);
    EXPECT_EQ(saved.list[0], Account{.id = Id(id)});
    EXPECT_EQ(saved.active, Id(id));
    const auto& taken = store.entries.at("discord-token:80351110224678912");
    EXPECT_EQ(taken.token, token_for(id));
    EXPECT_EQ(taken.base, "http://127.0.0.1:9000");  // the server it was saved for
    // The takeover copies: the old entry and the old nav.json stay where they were. There was no
    // presence.json to copy, so none appears in the account's directory.
    EXPECT_TRUE(store.entries.contains("discord-token"));
    EXPECT_EQ(util::read_file(data() / "accounts/80351110224678912/nav.json"), "{\"nav\":1}");
    EXPECT_TRUE(fs::exists(data() / "nav.json"));
    EXPECT_FALSE(fs::exists(data() / "accounts/80351110224678912/presence.json"));
    // load() has already written the new list, without a call to save().
    EXPECT_EQ(kestrava::accounts::from_text(file_text()), saved);
}

// Without an id in the token there is no account to file it under, so the entry stays as it is and
// no list is written.
TEST_F(AccountsOnDisk, UnreadableLegacyTokenIsLeftAlone) {
    store.entries["discord-token"] = {"not-a-token", std::nullopt};
    EXPECT_EQ(accounts().load(), Saved{});
    EXPECT_EQ(store.entries.size(), 1u);
    EXPECT_FALSE(fs::exists(data() / "accounts.json"));
}

TEST_F(AccountsOnDisk, BrokenFileReadsEmptyTakesNothingOverAndIsKeptBeforeTheNextSave) {
    store.entries["discord-token"] = {token_for(5), std::nullopt};
    put_file("accounts.json", "{\"list\": [");
    // One object does both the load and the later save, and the save has to keep the broken text
    // that this load found.
    auto list = accounts();
    Saved saved = list.load();
    EXPECT_EQ(saved, Saved{});
    EXPECT_EQ(store.entries.size(), 1u);  // no takeover
    // Reading alone copies nothing aside; that waits for the save that would overwrite the broken
    // text.
    EXPECT_FALSE(fs::exists(data() / "accounts.json.broken"));

    // store_login saves the list, which first puts the old text into accounts.json.broken and then
    // writes the new file.
    list.store_login(saved, Id(7), token_for(7), "http://127.0.0.1:1");
    EXPECT_EQ(file_text("accounts.json.broken"), "{\"list\": [");
    EXPECT_EQ(kestrava::accounts::from_text(file_text())->active, Id(7));
    EXPECT_FALSE(fs::exists(data() / "accounts.json.tmp"));
    // A sound file is not copied aside again.
    fs::remove(data() / "accounts.json.broken");
    list.save(saved);
    EXPECT_FALSE(fs::exists(data() / "accounts.json.broken"));
}

// An id read as the number 5 is written as "5", so a load followed by a save brings the file to
// the quoted form.
TEST_F(AccountsOnDisk, NumericIdsAreWrittenBackQuoted) {
    put_file("accounts.json", R"({"list": [{"id": 5, "username": "x"}], "active": 5})");
    auto list = accounts();
    Saved saved = list.load();
    list.save(saved);
    EXPECT_EQ(file_text(), R"({
  "list": [
    {
      "id": "5",
      "username": "x",
      "global_name": null,
      "avatar": null
    }
  ],
  "active": "5"
})");
}

TEST_F(AccountsOnDisk, StoringALoginKeepsTheBaseAndAKnownAccountsPlace) {
    auto list = accounts();
    Saved saved = two_accounts();
    // The first account is already listed, so it keeps its place and profile; only the active id
    // moves to it from the second.
    EXPECT_TRUE(list.store_login(saved, Id(80351110224678912), "tok", "https://a.example"));
    EXPECT_EQ(saved.list, two_accounts().list);
    EXPECT_EQ(saved.active, Id(80351110224678912));
    EXPECT_EQ(list.load_token(Id(80351110224678912))->base, "https://a.example");

    // A refused token write is reported as false, yet the account is still added at the end of the
    // list, made active and saved to the file.
    store.refuse_writes = true;
    EXPECT_FALSE(list.store_login(saved, Id(9), "tok9", "https://a.example"));
    EXPECT_EQ(saved.list.back(), Account{.id = Id(9)});
    EXPECT_EQ(saved.active, Id(9));
    EXPECT_EQ(kestrava::accounts::from_text(file_text()), saved);
}

TEST_F(AccountsOnDisk, ProfileRefreshRewritesOnlyOnChange) {
    auto list = accounts();
    Saved saved = two_accounts();
    list.save(saved);
    // With the file deleted, its return shows that update_profile wrote. The same profile must
    // leave it missing; dropping the avatar must bring it back.
    fs::remove(data() / "accounts.json");
    discord::model::User user;
    user.id = Id(41771983423143937);
    user.username = "bruno";
    user.global_name = "Bruno \"B\" Reis";
    user.avatar = "a_1f0c";
    list.update_profile(saved, user);
    EXPECT_FALSE(fs::exists(data() / "accounts.json"));
    user.avatar.reset();
    list.update_profile(saved, user);
    EXPECT_EQ(saved.list[1].avatar, std::nullopt);
    EXPECT_EQ(kestrava::accounts::from_text(file_text()), saved);
}

TEST_F(AccountsOnDisk, RemovalForgetsEverythingAndTheLegacyEntryOnlyWhenItIsThisUsers) {
    const Id first(80351110224678912), second(41771983423143937);
    auto list = accounts();
    Saved saved = two_accounts();
    store.entries["discord-token:80351110224678912"] = {"t1", "https://a"};
    store.entries["discord-token:41771983423143937"] = {"t2", "https://a"};
    // The old entry holds the first account's token, so removing the second must leave it and
    // removing the first must take it along.
    store.entries["discord-token"] = {token_for(first.get()), std::nullopt};
    fs::create_directories(data() / "accounts/41771983423143937");
    fs::create_directories(dir / "cache/kestrava/accounts/41771983423143937");

    list.remove(saved, second);  // the active one; the legacy login is the first's
    EXPECT_EQ(saved.list, std::vector<Account>{two_accounts().list[0]});
    // Removing the active account leaves none active; the one that remains is not chosen in its
    // place.
    EXPECT_EQ(saved.active, std::nullopt);
    EXPECT_FALSE(store.entries.contains("discord-token:41771983423143937"));
    EXPECT_TRUE(store.entries.contains("discord-token"));
    EXPECT_FALSE(fs::exists(data() / "accounts/41771983423143937"));
    EXPECT_FALSE(fs::exists(dir / "cache/kestrava/accounts/41771983423143937"));
    EXPECT_EQ(kestrava::accounts::from_text(file_text()), saved);

    // Set by hand, because the removal above cleared it and the next step must show that an
    // unlisted id leaves it alone.
    saved.active = first;
    list.remove(saved, Id(12345));  // not listed: still saved, active kept
    EXPECT_EQ(saved.active, first);
    list.remove(saved, first);
    // The first account's own entry and the old entry are both gone, as the old token carried the
    // same id.
    EXPECT_TRUE(store.entries.empty());
    EXPECT_EQ(file_text(), "{\n  \"list\": [],\n  \"active\": null\n}");
}

}  // namespace
