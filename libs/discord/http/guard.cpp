#include "discord/http/guard.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cwctype>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include <boost/json/value.hpp>
#include <locale.h>

#include "util/log.hpp"
#include "util/utf8.hpp"

namespace discord::guard {
namespace {

using http::Duration;
using http::Instant;
using std::chrono::seconds;

struct Limit {
    seconds window;
    uint64_t threshold;
};

std::optional<Limit> limit_of(Kind kind) {
    switch (kind) {
    case Kind::ApiBurst: return Limit{seconds(10), 40};
    case Kind::RateLimited: return Limit{seconds(60), 2};
    case Kind::Messages: return Limit{seconds(10), 6};
    case Kind::Mentions: return Limit{seconds(600), 2};
    case Kind::Reactions: return Limit{seconds(30), 15};
    case Kind::Deletes: return Limit{seconds(60), 10};
    case Kind::FriendList: return Limit{seconds(600), 5};
    case Kind::NewDms: return Limit{seconds(600), 5};
    case Kind::Joins: return Limit{seconds(600), 3};
    case Kind::Creates: return Limit{seconds(3600), 3};
    default: return std::nullopt;
    }
}

constexpr seconds kSameMessageWindow{60};
constexpr uint64_t kSameMessageThreshold = 3;
constexpr seconds kInviteWindow{600};
constexpr uint64_t kInviteThreshold = 3;
constexpr seconds kCoolDown{180};
constexpr size_t kMassMention = 5;

constexpr std::array<std::string_view, 4> kInviteMarkers = {"discord.gg/", "discord.com/invite/",
                                                            "discordapp.com/invite/", "dsc.gg/"};

struct GuardState {
    std::mutex mutex;
    std::deque<std::pair<uint64_t, Instant>> recent_texts;
    std::deque<std::pair<std::string, Instant>> invite_posts;
    std::vector<Warning> pending;
    std::map<Kind, std::deque<Instant>> events;
    std::map<Kind, Instant> last_warning;
};

GuardState& state() {
    static GuardState instance;
    return instance;
}

std::atomic<bool> pending_flag{false};

// Older than the window: more time than the window has passed since `at`.
bool older_than(Instant at, Instant now, Duration window) { return now > at && now - at > window; }

void raise(GuardState& guard, Kind kind, uint64_t count, Instant now) {
    if (auto last = guard.last_warning.find(kind); last != guard.last_warning.end()) {
        if (now < last->second || now - last->second < kCoolDown) return;
    }
    guard.last_warning[kind] = now;
    static auto logger = util::log::logger("discord::guard");
    logger->warn("spam guard: {} ({})", kind_name(kind), count);
    guard.pending.push_back(warning(kind, count));
    pending_flag.store(true, std::memory_order_release);
}

void record(GuardState& guard, Kind kind, Instant now) {
    auto limit = limit_of(kind);
    if (!limit) return;
    auto& ring = guard.events[kind];
    ring.push_back(now);
    while (!ring.empty() && older_than(ring.front(), now, limit->window)) ring.pop_front();
    if (ring.size() >= limit->threshold) raise(guard, kind, ring.size(), now);
}

std::vector<std::string_view> segments_of(std::string_view path) {
    path = path.substr(0, path.find('?'));
    std::vector<std::string_view> segments;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        if (!segment.empty()) segments.push_back(segment);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return segments;
}

std::optional<Kind> classify(std::string_view method, const std::vector<std::string_view>& s) {
    auto is = [&](size_t i, std::string_view text) { return s.size() > i && s[i] == text; };
    bool post = method == "POST", put = method == "PUT", del = method == "DELETE";
    if (post && s.size() == 3 && is(0, "channels") && is(2, "messages")) return Kind::Messages;
    if (put && s.size() >= 5 && is(0, "channels") && is(2, "messages") && is(4, "reactions")) return Kind::Reactions;
    if (del && s.size() == 4 && is(0, "channels") && is(2, "messages")) return Kind::Deletes;
    if ((post || put || del) && s.size() >= 3 && is(0, "users") && is(1, "@me") && is(2, "relationships"))
        return Kind::FriendList;
    if (post && s.size() == 3 && is(0, "users") && is(1, "@me") && is(2, "channels")) return Kind::NewDms;
    if (post && s.size() == 2 && is(0, "invites")) return Kind::Joins;
    if (post && s.size() == 1 && is(0, "guilds")) return Kind::Creates;
    if (post && s.size() == 3 && is(0, "guilds") && is(1, "templates")) return Kind::Creates;
    return std::nullopt;
}

std::optional<std::string_view> mention_id(std::string_view piece) {
    if (piece.starts_with('!')) piece.remove_prefix(1);
    size_t close = piece.find('>');
    if (close == std::string_view::npos || close == 0) return std::nullopt;
    std::string_view id = piece.substr(0, close);
    if (!std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    return id;
}

// Lower case by the C.UTF-8 locale's Unicode tables (ASCII only without it);
// invalid bytes are kept as they are.
std::string lowercase(std::string_view text) {
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const util::Utf8Char c = util::utf8_decode(text, at, util::Utf8Replacement::per_byte);
        if (!c.valid) {
            out += text[at++];
            continue;
        }
        const char32_t lower = utf8 ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c.code_point), utf8))
                                    : (c.code_point >= 'A' && c.code_point <= 'Z' ? c.code_point + 32 : c.code_point);
        util::utf8_append(out, lower);
        at += c.length;
    }
    return out;
}

void check_message(GuardState& guard, std::string_view chat, std::string_view content, Instant now) {
    if (util::trim_white_space(content).empty()) return;

    if (content.find("@everyone") != std::string_view::npos || content.find("@here") != std::string_view::npos ||
        mention_ids(content).size() >= kMassMention)
        record(guard, Kind::Mentions, now);

    std::string folded(content);
    for (char& c : folded) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    if (std::any_of(kInviteMarkers.begin(), kInviteMarkers.end(),
                    [&](std::string_view marker) { return folded.find(marker) != std::string::npos; })) {
        guard.invite_posts.emplace_back(std::string(chat), now);
        while (!guard.invite_posts.empty() && older_than(guard.invite_posts.front().second, now, kInviteWindow))
            guard.invite_posts.pop_front();
        std::vector<std::string_view> chats;
        for (const auto& post : guard.invite_posts) chats.push_back(post.first);
        std::sort(chats.begin(), chats.end());
        chats.erase(std::unique(chats.begin(), chats.end()), chats.end());
        if (chats.size() >= kInviteThreshold) raise(guard, Kind::InviteLinks, chats.size(), now);
    }

    uint64_t key = std::hash<std::string>{}(lowercase(util::trim_white_space(content)));
    guard.recent_texts.emplace_back(key, now);
    while (!guard.recent_texts.empty() && older_than(guard.recent_texts.front().second, now, kSameMessageWindow))
        guard.recent_texts.pop_front();
    auto same = static_cast<uint64_t>(std::count_if(guard.recent_texts.begin(), guard.recent_texts.end(),
                                                    [&](const auto& entry) { return entry.first == key; }));
    if (same >= kSameMessageThreshold) raise(guard, Kind::SameMessage, same, now);
}

}  // namespace

std::string_view kind_name(Kind kind) {
    static constexpr std::array<std::string_view, 12> names = {
        "ApiBurst", "RateLimited", "Messages", "SameMessage", "Mentions", "InviteLinks",
        "Reactions", "Deletes", "FriendList", "NewDms", "Joins", "Creates"};
    return names[static_cast<size_t>(kind)];
}

std::vector<std::string> mention_ids(std::string_view content) {
    std::vector<std::string> ids;
    size_t at = content.find("<@");
    while (at != std::string_view::npos) {
        size_t next = content.find("<@", at + 2);
        std::string_view piece = content.substr(at + 2, next == std::string_view::npos ? next : next - at - 2);
        if (auto id = mention_id(piece)) ids.emplace_back(*id);
        at = next;
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

void note(std::string_view method, std::string_view path, const boost::json::value* body) {
    note_at(method, path, body, http::clock()->now());
}

void note_at(std::string_view method, std::string_view path, const boost::json::value* body, Instant now) {
    auto& guard = state();
    std::lock_guard lock(guard.mutex);
    record(guard, Kind::ApiBurst, now);
    auto segments = segments_of(path);
    auto kind = classify(method, segments);
    if (!kind) return;
    record(guard, *kind, now);
    if (*kind != Kind::Messages || !body || !body->is_object()) return;
    const auto* content = body->as_object().if_contains("content");
    if (!content || !content->is_string()) return;
    std::string_view chat = segments.size() > 1 ? segments[1] : std::string_view();
    check_message(guard, chat, content->as_string(), now);
}

void rate_limited() {
    auto& guard = state();
    std::lock_guard lock(guard.mutex);
    record(guard, Kind::RateLimited, http::clock()->now());
}

std::vector<Warning> take() {
    if (!pending_flag.exchange(false)) return {};
    auto& guard = state();
    std::lock_guard lock(guard.mutex);
    return std::exchange(guard.pending, {});
}

Warning warning(Kind kind, uint64_t count) { return {kind, count, kMassMention}; }

}  // namespace discord::guard
