// Attachment uploads against the loopback fake service.
#include <gtest/gtest.h>

#include <fstream>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "discord/http/http.hpp"
#include "discord/http/server_base.hpp"
#include "discord/http/tests/fake_service_test.hpp"
#include "discord/http/tests/test_runtime.hpp"
#include "discord/http/upload.hpp"
#include "discord/model/attachment.hpp"
#include "discord/model/id.hpp"
#include "support/fake_service/http_server.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace discord::http;
using discord::model::Id;
using discord::model::Upload;
using discord::model::UploadSource;
using discord::http::testing::run;
using discord::http::testing::ScopedClock;
using test_support::HttpReply;
using test_support::HttpRequestSeen;

// Byte i is i * 31 % 251, so the run of values repeats every 251 bytes. As 262144 isn't a multiple
// of 251, the second chunk of a file starts with 88 and not with 0 again: chunks swapped or sent
// twice make the comparison fail.
std::string pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 % 251);
    return bytes;
}

std::filesystem::path write(const test_support::TempDir& dir, const std::string& name, const std::string& bytes) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
}

// Carries the path and none of the bytes, which is what lets a test remove the file between making
// the Upload and sending it.
Upload from_disk(std::string name, std::filesystem::path path) { return {std::move(name), {UploadSource::Path{path}}}; }

TEST(UploadBodyStream, ReadsInChunksOfAtMost256KiB) {
    test_support::TempDir dir;
    upload_body_stream stream(write(dir, "big.bin", pattern(600000)));
    std::vector<size_t> sizes;
    std::string all;
    for (;;) {
        auto chunk = stream.next_chunk();
        ASSERT_TRUE(chunk);
        if (chunk->empty()) break;
        sizes.push_back(chunk->size());
        all += *chunk;
    }
    // 600000 bytes are two full chunks of 262144 and a rest of 600000 - 524288 = 75712.
    EXPECT_EQ(sizes, (std::vector<size_t>{262144, 262144, 75712}));
    EXPECT_EQ(all, pattern(600000));

    // A file that can't be read gives its error once and then an empty chunk, the same sign as the
    // end of a file, so a caller that keeps reading comes to an end.
    upload_body_stream missing(dir / "gone.bin");
    EXPECT_FALSE(missing.next_chunk());
    auto after = missing.next_chunk();
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->empty());
}

// Runs the uploads with the request log switched on, since notes() and the last test read what an
// upload left there. The log's switch outlives a test, so TearDown turns it off again.
class Uploads : public discord::http::testing::FakeServiceTest {
protected:
    void SetUp() override {
        FakeServiceTest::SetUp();
        discord::reqlog::set_enabled(true);
    }
    void TearDown() override { discord::reqlog::set_enabled(false); }

    // The service hands out one address per file on the fake server.
    void hand_out(std::vector<std::string> stored_names, std::string base = "") {
        // A base left empty becomes the fake server's own address; a test passes another one to
        // have the address itself turned down.
        if (base.empty()) base = server.base_url();
        // The handler runs long after hand_out has returned, so it copies the names and the base.
        // Calling hand_out again puts a new answer in place of the earlier one, which
        // FailuresNameTheFile relies on.
        server.on("POST", "/api/v9/channels/9/attachments", [=](const HttpRequestSeen&) {
            boost::json::array list;
            for (size_t i = 0; i < stored_names.size(); ++i)
                list.push_back({{"upload_url", base + "/upload/" + std::to_string(i)},
                                {"upload_filename", stored_names[i]}});
            return HttpReply::json(200, boost::json::serialize(boost::json::value{{"attachments", list}}));
        });
    }

    std::vector<std::string> notes() {
        std::vector<std::string> out;
        discord::reqlog::read([&](const auto& log) {
            for (const auto& entry : log) {
                // A media entry without a note still adds an element, so the comparison also
                // checks how many transfers were logged.
                if (entry.media) out.push_back(entry.note.value_or(""));
            }
        });
        return out;
    }

    test_support::TempDir dir;
};

TEST_F(Uploads, StreamsFilesToTheAddressesHandedOut) {
    hand_out({"stored/big.bin", "stored/small.txt"});
    server.on("PUT", "/upload/0", [](const HttpRequestSeen&) { return HttpReply{}; });
    server.on("PUT", "/upload/1", [](const HttpRequestSeen&) { return HttpReply{}; });
    auto bytes = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{'h', 'i'});
    // 1572864 is 1.5 * 1024 * 1024 and also six chunks of 262144, so the five bytes on top force a
    // seventh, short chunk. The other file comes from memory and takes the path without a stream.
    std::vector<Upload> files = {from_disk("big.bin", write(dir, "big.bin", pattern(1572864 + 5))),
                                 {"small.txt", {UploadSource::Bytes{bytes}}}};

    auto result = run(http.upload_attachments(Id(9), files));
    ASSERT_TRUE(result) << result.error().text();
    ASSERT_EQ(result->size(), 2u);
    EXPECT_EQ(boost::json::value((*result)[1]),
              boost::json::parse(R"({"id": "1", "filename": "small.txt", "uploaded_filename": "stored/small.txt"})"));

    auto seen = server.requests();
    // One request for the addresses and then one PUT for each file, in the order of the list.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(boost::json::parse(seen[0].body),
              boost::json::parse(R"({"files": [{"file_size": 1572869, "filename": "big.bin", "id": "0", "is_clip": false},
                                               {"file_size": 2, "filename": "small.txt", "id": "1", "is_clip": false}]})"));
    EXPECT_EQ(seen[1].header("content-length"), "1572869");
    // The length comes from the size given along with the stream; a header added by hand as well
    // would show up here as a second one.
    EXPECT_EQ(seen[1].header_count("content-length"), 1u);
    EXPECT_EQ(seen[1].header("content-type"), "application/octet-stream");
    EXPECT_EQ(seen[1].body, pattern(1572869));
    // The upload address is no part of the API, so neither the token nor the client's properties
    // may go there.
    EXPECT_FALSE(seen[1].header("authorization"));
    EXPECT_FALSE(seen[1].header("x-super-properties"));
    EXPECT_EQ(seen[1].header("user-agent"), "Kestrava/0.4.47");
    EXPECT_EQ(seen[2].body, "hi");
    // The note gives the size with one decimal: 1572869 bytes become 1.5 MB and two bytes become
    // 0.0 MB.
    EXPECT_EQ(notes(), (std::vector<std::string>{"1.5 MB sent", "0.0 MB sent"}));
}

TEST_F(Uploads, EmptyFileOnDisk) {
    hand_out({"stored/empty"});
    server.on("PUT", "/upload/0", [](const HttpRequestSeen&) { return HttpReply{}; });
    auto result = run(http.upload_attachments(Id(9), {from_disk("empty", write(dir, "empty", ""))}));
    ASSERT_TRUE(result) << result.error().text();
    // Request 0 asked for the address; request 1 is the PUT, which has to be sent although the
    // stream has nothing to give.
    EXPECT_EQ(server.requests().at(1).header("content-length"), "0");
}

TEST_F(Uploads, FailuresNameTheFile) {
    auto file = [&] { return std::vector<Upload>{from_disk("a.txt", write(dir, "a.txt", "abc"))}; };

    // Plain http on a host other than the fake server's is refused, while the addresses built from
    // base_url() are accepted.
    hand_out({"s"}, "http://127.0.0.2:1");
    EXPECT_EQ(run(http.upload_attachments(Id(9), file())).error().text(),
              "Discord's upload address for a.txt isn't secure (https)");

    // Two addresses for one file: the counts don't match, so the whole answer is refused and no
    // single file is named.
    hand_out({"s", "t"});
    EXPECT_EQ(run(http.upload_attachments(Id(9), file())).error().text(), "Discord didn't accept the upload");

    server.on("POST", "/api/v9/channels/9/attachments", [](const HttpRequestSeen&) {
        return HttpReply::json(200, R"({"attachments": [{"upload_url": 5}]})");
    });
    EXPECT_EQ(run(http.upload_attachments(Id(9), file())).error().text(), "Discord didn't say where to upload a.txt");

    // Code 40005 gets a sentence of its own, with the service's message in brackets.
    server.on("POST", "/api/v9/channels/9/attachments", [](const HttpRequestSeen&) {
        return HttpReply::json(400, R"({"message": "Request entity too large", "code": 40005})");
    });
    EXPECT_EQ(run(http.upload_attachments(Id(9), file())).error().text(),
              "Discord won't take a file this big from you here (Request entity too large)");

    hand_out({"s"});
    server.on("PUT", "/upload/0", [](const HttpRequestSeen&) { return HttpReply::empty(500); });
    EXPECT_EQ(run(http.upload_attachments(Id(9), file())).error().text(), "uploading a.txt failed (500)");

    // A file that isn't there fails before the service is asked for an address, so the count of
    // requests stays the same.
    size_t sent_before = server.requests().size();
    EXPECT_FALSE(run(http.upload_attachments(Id(9), {from_disk("gone", dir / "gone")})));
    EXPECT_EQ(server.requests().size(), sent_before);
}

TEST_F(Uploads, FileRemovedBeforeItsTurnFailsTheTransfer) {
    hand_out({"s"});
    auto path = write(dir, "a.txt", "abc");
    // The file disappears while the address is being handed out: its size has been read by then,
    // but its content hasn't been opened for the PUT.
    server.on("POST", "/api/v9/channels/9/attachments", [&, path](const HttpRequestSeen&) {
        std::filesystem::remove(path);
        return HttpReply::json(200, R"({"attachments": [{"upload_url": ")" + server.base_url() +
                                        R"(/upload/0", "upload_filename": "s"}]})");
    });
    auto result = run(http.upload_attachments(Id(9), {from_disk("a.txt", path)}));
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().text().starts_with("uploading a.txt failed (")) << result.error().text();
    // The failed PUT is the last entry, and without an answer it has no status.
    discord::reqlog::read([](const auto& log) {
        ASSERT_FALSE(log.empty());
        EXPECT_FALSE(log.back().status);
    });
}

}  // namespace
