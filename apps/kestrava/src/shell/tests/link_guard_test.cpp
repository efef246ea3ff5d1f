#include "shell/link_guard.hpp"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <algorithm>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spdlog/sinks/ostream_sink.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/browser.hpp"
#include "support/temp_dir.hpp"
#include "util/log.hpp"

namespace kestrava::shell {
namespace {

struct Guard {
    std::vector<std::string> opened;
    LinkGuard guard{[this](const std::string& url) {
        opened.push_back(url);
        return true;
    }};
};

TEST(LinkGuard, WhatOpensAtOnceWhatWaitsAndWhatIsRefused) {
    enum Outcome { refused, opened, held };
    const std::vector<std::string> trusted = {"example.org"};
    struct Case {
        const char* url;
        Outcome outcome;
        const char* host;
    } cases[] = {
        {"mailto:someone@example.org", refused, ""},
        {"file:///etc/passwd", refused, ""},
        {"javascript:alert(1)", refused, ""},
        {"ftp://example.org/x", refused, ""},
        {"not a link", refused, ""},
        {"https://", refused, ""},
        {"https://discord.com/channels/1/2", opened, ""},
        {"HTTPS://discord.gg/invite", opened, ""},
        {"https://cdn.media.discordapp.net/a.png", opened, ""},
        {"http://Example.ORG./page", opened, ""},
        {"https://docs.example.org", opened, ""},
        {"https://notdiscord.com/", held, "notdiscord.com"},
        {"https://discord.com.evil.net/", held, "discord.com.evil.net"},
        {"https://discord.com@evil.net/", held, "evil.net"},
        {"https://badexample.org", held, "badexample.org"},
        {"https://Other.Site/Path?Q=1", held, "other.site"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Guard g;
        const bool waiting = g.guard.request_open(c.url, {.trusted_domains = trusted});
        EXPECT_EQ(waiting, c.outcome == held);
        EXPECT_EQ(g.opened, c.outcome == opened ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        if (c.outcome == held) {
            ASSERT_TRUE(g.guard.pending());
            EXPECT_EQ(g.guard.pending()->url, c.url);
            EXPECT_EQ(g.guard.pending()->host, c.host);
            EXPECT_FALSE(g.guard.pending()->trust);
        } else {
            EXPECT_FALSE(g.guard.pending());
        }
    }
}

TEST(LinkGuard, ARefusedLinkLeavesOneWarningThatNamesItsSchemeAlone) {
    std::ostringstream log;
    util::log::configure({.filter = util::log::Filter::parse("warn"),
                          .sinks = {std::make_shared<spdlog::sinks::ostream_sink_mt>(log)}});
    Guard g;
    g.guard.request_open("mailto:someone@example.org?subject=private", {});
    const std::string after_mail = log.str();
    g.guard.request_open("file:///home/someone/private/notes.txt", {});
    util::log::configure({});
    const std::string all = log.str();

    EXPECT_TRUE(g.opened.empty());
    EXPECT_EQ(std::count(after_mail.begin(), after_mail.end(), '\n'), 1) << after_mail;
    EXPECT_NE(after_mail.find("refused to open a link that isn't a web address (mailto)"), std::string::npos);
    EXPECT_NE(all.find("(file)"), std::string::npos);
    EXPECT_EQ(all.find("someone"), std::string::npos) << "the rest of a refused link may be private";
    EXPECT_EQ(all.find("private"), std::string::npos);
}

TEST(LinkGuard, AlwaysTrustOpensEveryWebLinkOnly) {
    Guard g;
    EXPECT_FALSE(g.guard.request_open("https://anything.example", {.trusted_domains = {}, .always_trust = true}));
    EXPECT_FALSE(g.guard.request_open("mailto:a@b.c", {.trusted_domains = {}, .always_trust = true}));
    EXPECT_EQ(g.opened, std::vector<std::string>{"https://anything.example"});
}

TEST(LinkGuard, DialogDecisions) {
    Guard g;
    std::vector<std::string> trusted;
    // A newer link replaces the one waiting; cancel drops it unopened.
    g.guard.request_open("https://a.example/1", {.trusted_domains = trusted});
    g.guard.request_open("https://b.example/2", {.trusted_domains = trusted});
    EXPECT_EQ(g.guard.pending()->url, "https://b.example/2");
    g.guard.cancel();
    EXPECT_FALSE(g.guard.pending());
    EXPECT_TRUE(g.opened.empty());

    // Opening with the box ticked trusts the host once and opens exactly once.
    g.guard.request_open("https://Trusted.Example./x", {.trusted_domains = trusted});
    g.guard.pending()->trust = true;
    EXPECT_TRUE(g.guard.proceed(trusted));
    EXPECT_EQ(trusted, std::vector<std::string>{"trusted.example"});
    EXPECT_EQ(g.opened, std::vector<std::string>{"https://Trusted.Example./x"});
    EXPECT_FALSE(g.guard.pending());
    EXPECT_FALSE(g.guard.proceed(trusted));  // nothing waits any more
    EXPECT_EQ(g.opened.size(), 1u);

    // The same host now opens at once; an already trusted host is not added twice.
    EXPECT_FALSE(g.guard.request_open("https://www.trusted.example/y", {.trusted_domains = trusted}));
    trusted.push_back("other.example");
    g.guard.request_open("https://other.example.net/", {.trusted_domains = {}});
    g.guard.pending()->host = "other.example";
    g.guard.pending()->trust = true;
    EXPECT_FALSE(g.guard.proceed(trusted));
    EXPECT_EQ(trusted.size(), 2u);

    // Without the box the link opens and nothing is trusted.
    g.guard.request_open("https://c.example/", {.trusted_domains = trusted});
    EXPECT_FALSE(g.guard.proceed(trusted));
    EXPECT_EQ(g.opened.back(), "https://c.example/");
    EXPECT_EQ(trusted.size(), 2u);
}

// A stand-in opener records its arguments into a FIFO the test reads with a bound.
TEST(Browser, TheLinkIsOneArgumentAndNoShellSeesIt) {
    test_support::TempDir dir;
    const auto fifo = dir / "arguments";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto opener = dir / "opener";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << fifo.string() << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);

    const std::string url = "https://example.com/a?q=$(touch%20" + (dir / "pwned").string() + ")&x=1;y='2'";
    ASSERT_TRUE(open_in_browser(url, opener.string()));
    std::string received;
    for (;;) {
        pollfd ready{.fd = reader, .events = POLLIN, .revents = 0};
        ASSERT_EQ(::poll(&ready, 1, 10'000), 1) << "the opener never wrote";
        char buffer[4096];
        const ssize_t count = ::read(reader, buffer, sizeof buffer);
        if (count < 0 && errno == EAGAIN) continue;
        if (count <= 0) break;  // the opener closed its end
        received.append(buffer, static_cast<size_t>(count));
    }
    ::close(reader);
    EXPECT_EQ(received, "1|" + url + "|");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));

    EXPECT_FALSE(open_in_browser("file:///etc/passwd", opener.string()));
    EXPECT_FALSE(open_in_browser("https://example.com", (dir / "missing").string()));
}

}  // namespace
}  // namespace kestrava::shell
