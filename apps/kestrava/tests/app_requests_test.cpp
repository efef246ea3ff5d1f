// Keyed requests and toasts as panels use them: the test plays the backend
// on a bare queue and reads what App sent.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include <boost/json/parse.hpp>

#include "app/app.hpp"
#include "app_harness.hpp"

namespace {

using namespace std::chrono_literals;
namespace backend = kestrava::backend;
using backend::Command;
using backend::Event;
using backend::HttpMethod;
using kestrava::App;

class Requests : public kestrava::testing::AppHarness {
public:
    Requests() {
        // The clock is set to zero before the app starts, so the steps the toast test adds to it
        // are exact and don't depend on the real time.
        now_ = {};
        start();
    }
    // A result holds either a JSON value or an error; this is the error side, used wherever a test
    // needs a refused request.
    static kestrava::app::RequestResult failure() { return std::unexpected(backend::Error::local("refused")); }
};

TEST_F(Requests, StartingDropsTheOldAnswerAndSendsOneCommandPerStart) {
    // Files an answer without a request before it, so the key holds something that the new start
    // has to drop.
    answer("us:me", boost::json::value("old"));
    app_->start_request("us:me", HttpMethod::patch, "/users/@me", boost::json::parse(R"({"a":1})"));
    EXPECT_EQ(app_->result("us:me"), nullptr) << "the old answer stays after a new start";
    EXPECT_TRUE(app_->in_flight("us:me"));

    // start_request and start_request_str don't hold back a key in flight, unlike request_once, so
    // two commands go out.
    app_->start_request_str("us:me", HttpMethod::patch, "/users/@me");  // again before any answer
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 2u);
    const auto& first = std::get<Command::Request>(commands[0].value);
    EXPECT_EQ(first.key, "us:me");
    EXPECT_EQ(first.method, HttpMethod::patch);
    EXPECT_EQ(first.path, "/users/@me");
    EXPECT_EQ(first.body, boost::json::parse(R"({"a":1})"));

    // The mark belongs to the key and doesn't count requests: the first of two answers clears it,
    // and the second still replaces the stored value when it comes.
    answer("us:me", boost::json::value("first"));
    EXPECT_FALSE(app_->in_flight("us:me")) << "the first answer clears the mark";
    ASSERT_NE(app_->result("us:me"), nullptr);
    EXPECT_EQ(**app_->result("us:me"), boost::json::value("first"));
    answer("us:me", boost::json::value("second"));
    EXPECT_EQ(**app_->result("us:me"), boost::json::value("second"));
}

TEST_F(Requests, RequestOnceSendsOnlyForAnIdleKey) {
    // Each case brings the key "k:1" into one state through before, then counts what a single
    // request_once sends from there.
    struct Case {
        const char* name;
        std::function<void(Requests&)> before;
        std::size_t expected_sends;
    };
    const std::vector<Case> cases = {
        {"idle", [](Requests&) {}, 1},
        {"in flight", [](Requests& t) { t.app_->request_once("k:1", "/x"); }, 0},
        {"answered", [](Requests& t) { t.answer("k:1", boost::json::value(1)); }, 0},
        {"failed", [](Requests& t) { t.answer("k:1", failure()); }, 0},
        {"taken", [](Requests& t) {
             // Taking the failure out leaves the key idle again. This is how a caller gets a
             // failed request retried.
             t.answer("k:1", failure());
             t.app_->take_result("k:1");
         }, 1},
    };
    for (const auto& c : cases) {
        // All cases share one app and one key, so the state of the case before must go first.
        app_->reset_requests();
        c.before(*this);
        // Drops what the preparation itself sent, such as the request of the "in flight" case, so
        // it isn't counted.
        sent();
        app_->request_once("k:1", "/x");
        EXPECT_EQ(sent().size(), c.expected_sends) << c.name;
    }
    app_->ensure_user_settings();
    const auto settings = sent();
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(std::get<Command::Request>(settings[0].value).path, "/users/@me/settings");
    EXPECT_EQ(std::get<Command::Request>(settings[0].value).method, HttpMethod::get);
}

TEST_F(Requests, InteractionAnswersAreNeverStored) {
    // Both a value and a failure are tried. The loop variable is a copy, so it can be moved into
    // answer().
    for (auto result : {kestrava::app::RequestResult(boost::json::value(1)), failure()}) {
        app_->start_request("interact:42", HttpMethod::post, "/interactions");
        answer("interact:42", std::move(result));
        // The answer still ends the request although nothing is kept, so the same key can be used
        // again.
        EXPECT_FALSE(app_->in_flight("interact:42"));
        EXPECT_EQ(app_->result("interact:42"), nullptr);
    }
}

TEST_F(Requests, RemoveResultItemTakesEveryElementWithTheIdAndNothingElse) {
    // An id matches as text or as a number, so "5" and 5 both go. The object without an id and the
    // bare 7 are passed over, and the rest keep their order.
    answer("ss:stickers:1", boost::json::parse(R"([{"id":"5"},{"id":6},{"id":5},{"name":"x"},7])"));
    app_->remove_result_item("ss:stickers:1", 5);
    EXPECT_EQ(**app_->result("ss:stickers:1"), boost::json::parse(R"([{"id":6},{"name":"x"},7])"));

    // The answer is an object and not a list, so it stays whole even though its own id is 5.
    answer("obj", boost::json::parse(R"({"id":5})"));
    app_->remove_result_item("obj", 5);
    EXPECT_EQ(**app_->result("obj"), boost::json::parse(R"({"id":5})"));
    // A key without an answer is left alone: the call must not create an entry for it.
    app_->remove_result_item("absent", 5);
    EXPECT_EQ(app_->result("absent"), nullptr);
}

TEST_F(Requests, AnUploadGoesAsOneFormAndMarksItsKey) {
    // The fields are a list of pairs, and the check below expects them in the order given here.
    app_->start_upload_form("sticker-guild:9", "/guilds/9/stickers", {{"name", "cat"}, {"tags", "smile"}},
                            {.file_name = "cat.png", .bytes = {1, 2, 3}, .mime = "image/png"});
    EXPECT_TRUE(app_->in_flight("sticker-guild:9"));
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    const auto& form = std::get<Command::UploadForm>(commands[0].value);
    EXPECT_EQ(form.path, "/guilds/9/stickers");
    EXPECT_EQ(form.fields, (std::vector<std::pair<std::string, std::string>>{{"name", "cat"}, {"tags", "smile"}}));
    EXPECT_EQ(form.file.file_name, "cat.png");
    EXPECT_EQ(form.file.bytes, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(Requests, ToastsKeepTheirOrderAndFlagAndLiveFiveToSixtySeconds) {
    app_->push_toast("one", true);
    // An empty text is still a toast of its own, and it sits between the two equal ones.
    app_->push_toast_str("", false);
    app_->push_toast("one", true);  // never merged
    ASSERT_EQ(app_->toasts().size(), 3u);
    EXPECT_EQ(app_->toasts()[0].text, "one");
    EXPECT_TRUE(app_->toasts()[0].is_error);
    EXPECT_EQ(app_->toasts()[1].text, "");
    EXPECT_FALSE(app_->toasts()[1].is_error);

    app_->prefs().toast_seconds = 2;  // clamped up to 5
    // With the lifetime raised to 5 seconds, a toast is still there at 4999 ms and gone at exactly
    // 5000 ms.
    now_ += 4999ms;
    app_->update(host_);
    EXPECT_EQ(app_->toasts().size(), 3u);
    now_ += 1ms;
    app_->update(host_);
    EXPECT_TRUE(app_->toasts().empty());

    // The other end of the range: 300 counts as 60, so the toast stays at 59 seconds and goes at
    // 60.
    app_->prefs().toast_seconds = 300;  // clamped down to 60
    app_->push_toast("long", false);
    now_ += 59s;
    app_->update(host_);
    EXPECT_EQ(app_->toasts().size(), 1u);
    now_ += 1s;
    app_->update(host_);
    EXPECT_TRUE(app_->toasts().empty());
}

TEST(KeyText, FormatsPrefixAndIdInPlace) {
    // This is the largest unsigned 64-bit number, 20 digits long, so no id needs more room in the
    // text than this one.
    EXPECT_EQ(kestrava::app::KeyText("top-emojis:", 18446744073709551615u).view(), "top-emojis:18446744073709551615");
    EXPECT_EQ(kestrava::app::KeyText("effect:", 0).view(), "effect:0");
}

}  // namespace
