// The HTTP module: libcurl is not mapped when the process starts; the first
// exchange loads the module this build made, by an absolute path, and a
// missing or foreign file is a clear error.
#include "discord/http/curl_library.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "discord/http/tests/test_runtime.hpp"
#include "discord/http/transport.hpp"
#include "support/fake_service/http_server.hpp"
#include "support/mapped_files.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace curl_library = discord::http::curl_library;

// Read while the process starts, before any test could load the module.
const bool libcurl_mapped_at_start = test_support::maps_file("libcurl");

TEST(HttpModule, LibcurlIsMappedOnlyOnceAnExchangeNeedsIt) {
    EXPECT_FALSE(libcurl_mapped_at_start);
    const auto paths = curl_library::seam.paths();
    ASSERT_GE(paths.size(), 2u);
    for (const auto& path : paths) {
        EXPECT_TRUE(path.is_absolute()) << path;
        EXPECT_EQ(path.filename(), curl_library::kFileName);
    }

    test_support::HttpServer server;
    server.on("GET", "/a", [](const test_support::HttpRequestSeen&) { return test_support::HttpReply::empty(204); });
    discord::http::ClientConfig client;
    discord::http::Outgoing request;
    request.url = server.base_url() + "/a";
    const auto answer = discord::http::testing::run(discord::http::perform(client, std::move(request)));
    ASSERT_TRUE(answer) << answer.error().text;
    EXPECT_EQ(answer->status, 204);
    EXPECT_TRUE(test_support::maps_file(curl_library::kFileName));
    EXPECT_TRUE(test_support::maps_file("libcurl"));
}

TEST(HttpModule, AMissingOrForeignFileIsAClearError) {
    const auto missing = curl_library::seam.load({"relative/kestrava-http.so", "/nonexistent/kestrava-http.so"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "the HTTP module kestrava-http.so is missing (looked for /nonexistent/kestrava-http.so)");

    test_support::TempDir dir;
    const auto foreign = dir / curl_library::kFileName;
    std::ofstream(foreign) << "not a shared object";
    const auto refused = curl_library::seam.load({foreign});
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().starts_with("the HTTP module " + foreign.string() + " could not be loaded: "))
        << refused.error();
}

}  // namespace
