/*
 * Tests the READY snapshot and the per-channel message files on disk, along with their upkeep:
 * pruning, moving into account folders, removing old files, and the directory helpers. Tests that
 * go by account use the CacheDir fixture, which sends the cache to a temporary folder through
 * XDG_CACHE_HOME. Many of them go round the cache's own functions to read the raw bytes or plant
 * damaged ones. The rule they share is that a file which is not exactly right reads as absent.
 */
#include <cstdlib>
#include <fstream>
#include <future>
#include <thread>

#include <sys/stat.h>
#include <zlib.h>

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include "persistence/disk_cache.hpp"
#include "persistence/message_cache.hpp"
#include "support/temp_dir.hpp"
#include "util/allocator.hpp"
#include "util/file_io.hpp"

namespace kestrava::cache {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using discord::model::Id;
using discord::model::Message;
using test_support::TempDir;

constexpr uint64_t kAccount = 42;

// Points the cache directory at a fresh temporary folder.
class CacheDir : public ::testing::Test {
protected:
    // dir_ is a member, and gtest builds a new fixture for each test, so no test sees the files of
    // another.
    void SetUp() override { ::setenv("XDG_CACHE_HOME", dir_.path().c_str(), 1); }
    void TearDown() override { ::unsetenv("XDG_CACHE_HOME"); }
    fs::path account() const { return dir_ / "kestrava" / "accounts" / std::to_string(kAccount); }
    TempDir dir_;
};

void write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Mixes keys that remove_volatile_keys drops with keys it keeps, at the top level, in the user and
// in a guild. The 5 among the guilds is not an object and has to come through unchanged.
json::value ready_of(std::string_view user_id) {
    return json::parse(R"({"v": 9, "session_id": "s", "resume_gateway_url": "wss://x", "presences": [], "sessions": [],
        "merged_presences": {}, "user_settings_proto": "CgA=",
        "user": {"id": ")" + std::string(user_id) + R"(", "username": "me", "email": "e", "phone": "p",
                 "mfa_enabled": true, "nsfw_allowed": true, "verified": true},
        "guilds": [{"id": "1", "presences": [], "voice_states": [], "channels": []}, 5]})");
}

TEST_F(CacheDir, SnapshotRoundTripsThroughMagicAndZlib) {
    auto ready = ready_of("42");
    remove_volatile_keys(ready);
    const auto expected = json::parse(R"({"v": 9, "user_settings_proto": "CgA=", "user": {"id": "42", "username": "me"},
        "guilds": [{"id": "1", "channels": []}, 5]})");
    EXPECT_EQ(ready, expected);

    // Compared as a difference, since other tests in the same process write snapshots too.
    const auto written_before = util::allocator::snapshots_written();
    write_snapshot(ready, kAccount);
    // The freed document makes every thread's next trim a full one.
    EXPECT_EQ(util::allocator::snapshots_written(), written_before + 1);
    // The file is the four-byte mark followed by one zlib stream, hence the offset of 4 in the
    // checks below.
    const auto bytes = util::read_file(account() / "ready-v2.bin").value();
    ASSERT_TRUE(bytes.starts_with("KVS1"));
    EXPECT_EQ(static_cast<uint8_t>(bytes[4]), 0x78);  // zlib header
    std::string text(4096, '\0');
    // On entry the buffer's capacity, afterwards the true length, to which the text is then cut.
    uLongf length = text.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(text.data()), &length,
                         reinterpret_cast<const Bytef*>(bytes.data() + 4), bytes.size() - 4), Z_OK);
    text.resize(length);
    EXPECT_EQ(json::parse(text), expected);
    EXPECT_FALSE(fs::exists(account() / "ready-v2.part"));
    EXPECT_EQ(read_snapshot(kAccount).value().copy(), expected);
    EXPECT_FALSE(read_snapshot(43));  // another account's file is separate and absent

    // The write goes through ready-v2.part: when that cannot be written, the old file stays.
    fs::create_directory(account() / "ready-v2.part");
    // The directory in the way cannot be opened as a file. The new document has v 10, so it could
    // not be mistaken for the old one if it got through.
    write_snapshot(json::parse(R"({"user": {"id": "42"}, "v": 10})"), kAccount);
    EXPECT_EQ(read_snapshot(kAccount).value().copy(), expected);
}

TEST_F(CacheDir, DamagedOrForeignSnapshotsReadAsAbsent) {
    write_snapshot(ready_of("7"), kAccount);  // another account's READY in this account's file
    EXPECT_FALSE(read_snapshot(kAccount));

    // The number matches the account, but an id has to be a string, so this is refused as well.
    write_snapshot(json::parse(R"({"user": {"id": 42}})"), kAccount);
    EXPECT_FALSE(read_snapshot(kAccount));

    const auto file = account() / "ready-v2.bin";
    write_snapshot(ready_of("42"), kAccount);
    auto good = util::read_file(file).value();
    const std::string damaged[] = {
        "KVS1",
        good.substr(4),                                  // a bare zlib stream
        good.substr(0, good.size() - 1) + "\x01",        // Adler-32 mismatch
        good.substr(0, good.size() / 2),                 // cut short
        "KVS1" + std::string("not zlib at all"),
    };
    for (const auto& bytes : damaged) {
        write(file, bytes);
        EXPECT_FALSE(read_snapshot(kAccount)) << bytes.size();
    }
    // Putting the good bytes back shows that the refusals came from the damage and not from
    // something left behind by the earlier reads.
    write(file, good);
    EXPECT_TRUE(read_snapshot(kAccount));
}

TEST_F(CacheDir, LoadSnapshotWaitsForTheValueToComeBack) {
    std::promise<CachedSnapshot> delivered;
    auto arrived = delivered.get_future();
    bool trimmed = false;
    write_snapshot(ready_of("42"), kAccount);
    // The call ends only after the delivered snapshot has been given back. This thread holds it,
    // so the call runs on another; made here, it would wait for its own caller.
    std::thread reader([&] {
        load_snapshot(kAccount, [&](CachedSnapshot snapshot) { delivered.set_value(std::move(snapshot)); },
                      [&] { trimmed = true; });
    });
    ASSERT_EQ(arrived.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    {
        const auto snapshot = arrived.get();
        EXPECT_EQ(snapshot.value().at("user").at("id"), "42");
    }  // giving it back lets the reader finish
    // trimmed is a plain bool written by the reader thread; the join is what makes reading it
    // afterwards well-defined.
    reader.join();
    EXPECT_TRUE(trimmed);

    bool sent = false;
    // With no snapshot for the account the receiver is not called, and as nothing is lent out
    // there is nothing to wait for.
    load_snapshot(43, [&](CachedSnapshot) { sent = true; });
    EXPECT_FALSE(sent);
}

Message message(uint64_t id) {
    Message m;
    m.id = Id(id);
    m.channel_id = Id(9);
    m.content = "m" + std::to_string(id);
    return m;
}

// Consecutive ids, oldest first: the order select_messages takes and load_messages returns.
std::vector<Message> history(uint64_t first_id, size_t count) {
    std::vector<Message> list;
    for (size_t i = 0; i < count; ++i) list.push_back(message(first_id + i));
    return list;
}

TEST(SelectMessages, KeepsTheNewestFiftyAndToday) {
    constexpr uint64_t kToday = 1000;
    struct Case {
        size_t older, today;
        size_t saved;
    };
    // All of today's messages are kept, filled up with older ones to 50 and capped at 1000: 10 of
    // today's take 40 older ones with them, 120 of today's take none, and 1500 are cut to 1000.
    const Case cases[] = {{30, 0, 30}, {180, 120, 120}, {180, 10, 50}, {0, 1500, 1000}};
    for (const auto& c : cases) {
        // The ids are laid around kToday, the first id that counts as today: 180 older and 120 of
        // today's run from 820 to 1119.
        const auto list = history(kToday - c.older, c.older + c.today);
        const auto selected = select_messages(list, kToday);
        EXPECT_EQ(selected.size(), c.saved) << c.older << "+" << c.today;
        EXPECT_EQ(selected.front().id, list.back().id);  // newest first
    }
    auto list = history(kToday - 100, 100);
    // Pending and failed messages are passed over and take up no place. Of the ids 900 to 999 the
    // last two drop out, so the selection starts at 997 and still has 50.
    list.back().pending = true;
    list[list.size() - 2].failed = true;
    const auto selected = select_messages(list, kToday);
    EXPECT_EQ(selected.size(), 50u);
    EXPECT_EQ(selected.front().id, list[list.size() - 3].id);
}

TEST_F(CacheDir, MessagesRoundTripNewestFirstOnDisk) {
    auto list = history(100, 3);
    // Quotes, a backslash, a line break, non-ASCII text and a control character: each has to
    // survive the JSON escaping.
    list[0].content = "quote \" backslash \\ line\nbreak \u00e9\u2603 \x01";
    list[1].author.username = "someone";
    list[1].author.global_name = "Some One";
    list[1].guild_id = Id(77);
    list[1].edited_timestamp = "2026-01-02T03:04:05.678000+00:00";
    list[2].mention_roles = {Id(5), Id(6)};
    list[2].nonce = boost::json::value("n-1");
    // A first id of 0 makes every message one of today's, so nothing is dropped and only the order
    // is reversed.
    save_messages(kAccount, 9, select_messages(list, 0));

    const auto bytes = util::read_file(account() / "msgs-v2" / "9").value();
    std::string expected_text = "KVS1";
    Message::serialize_json_list(std::vector{list[2], list[1], list[0]}, expected_text);
    EXPECT_EQ(bytes, expected_text);  // the model's cache form, newest first
    // Loading turns the order round again, so the result equals the list as it was before
    // select_messages.
    EXPECT_EQ(load_messages(kAccount, 9), list);
    EXPECT_FALSE(fs::exists(account() / "msgs-v2" / "9.part"));

    // In turn: the mark alone, an empty list, a list without the mark, and an object where a list
    // belongs. Even a well-formed empty list counts as no messages.
    for (const char* bad : {"KVS1", "KVS1[]", "[{\"id\":\"1\"}]", "KVS1{\"id\":\"1\"}"}) {
        write(account() / "msgs-v2" / "9", bad);
        EXPECT_FALSE(load_messages(kAccount, 9)) << bad;
    }
    EXPECT_FALSE(load_messages(kAccount, 10));
}

TEST_F(CacheDir, The201stChannelFilePrunesTheOldest) {
    const auto dir = messages_dir(kAccount).value();
    const auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < 200; ++i) {
        write(dir / std::to_string(1000 + i), "KVS1[]");
        // Files written in quick succession could share a time, so the ages are set an hour apart:
        // 1000 is 200 hours old and 1199 one hour, which makes 1000 the only right one to prune.
        fs::last_write_time(dir / std::to_string(1000 + i), now - std::chrono::hours(200 - i));
    }
    save_messages(kAccount, 5, history(1, 1));
    EXPECT_FALSE(fs::exists(dir / "1000"));
    EXPECT_TRUE(fs::exists(dir / "1001"));
    EXPECT_TRUE(fs::exists(dir / "5"));
    // The new file counts towards the limit: 200 and one more, less the oldest.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 200);
}

TEST_F(CacheDir, MaintenanceRoutines) {
    const auto base = dir_ / "kestrava";
    // With nothing to move, the account's folder is still created.
    move_account_files(kAccount);
    EXPECT_TRUE(fs::is_directory(account()));

    fs::create_directories(base / "msgs-v2");
    write(base / "msgs-v2" / "1", "KVS1[]");
    write(base / "ready-v2.bin", "KVS1");
    // Files lying directly in the cache folder go to the account named in the call, and they are
    // moved, not copied.
    move_account_files(7);
    EXPECT_TRUE(fs::exists(base / "accounts" / "7" / "msgs-v2" / "1"));
    EXPECT_TRUE(fs::exists(base / "accounts" / "7" / "ready-v2.bin"));
    EXPECT_FALSE(fs::exists(base / "ready-v2.bin"));

    TempDir data;
    fs::create_directories(data / "api-dump" / "x");
    fs::create_directories(base / "msgs-v1");
    write(base / "ready-v1.json.z", "old");
    remove_old_files_in(data.path(), base);
    EXPECT_FALSE(fs::exists(data / "api-dump"));
    EXPECT_FALSE(fs::exists(base / "msgs-v1"));
    EXPECT_FALSE(fs::exists(base / "ready-v1.json.z"));
    // Only the v1 names are old; the current files below accounts stay.
    EXPECT_TRUE(fs::exists(base / "accounts" / "7" / "ready-v2.bin"));
}

TEST(RemoveDirAll, RemovesLinksNotTheirTargets) {
    TempDir dir;
    // A path that does not exist counts as removed.
    EXPECT_TRUE(remove_dir_all(dir / "missing"));
    fs::create_directories(dir / "target" / "inner");
    write(dir / "target" / "inner" / "f", "x");
    fs::create_directory_symlink(dir / "target", dir / "link");
    EXPECT_TRUE(remove_dir_all(dir / "link"));
    EXPECT_TRUE(fs::exists(dir / "target" / "inner" / "f"));
    EXPECT_TRUE(remove_dir_all(dir / "target"));
    EXPECT_FALSE(fs::exists(dir / "target"));
    fs::create_directory_symlink(dir / "gone", dir / "dangling");
    EXPECT_TRUE(remove_dir_all(dir / "dangling"));
    // exists on the path itself would follow the link and report false even if the dangling link
    // were still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "dangling")));
}

TEST(SecureDir, CreatesOwnerOnlyDirectories) {
    TempDir dir;
    fs::create_directories(dir / "existing");
    // Starts with every permission granted, so the check also proves that a directory already
    // there is tightened, not just that new ones are created narrow.
    fs::permissions(dir / "existing", fs::perms::all);
    for (const auto& path : {dir / "a" / "b", dir / "existing"}) {
        secure_dir(path);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // The mask takes in the set-user-ID, set-group-ID and sticky bits, so the comparison
        // requires them to be clear too.
        EXPECT_EQ(info.st_mode & 07777, 0700u) << path;
    }
}

}  // namespace
}  // namespace kestrava::cache
