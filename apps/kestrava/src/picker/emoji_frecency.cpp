#include "picker/emoji_frecency.hpp"

#include <algorithm>

#include <boost/json/object.hpp>

#include "emoji/lookups.hpp"
#include "persistence/nav_state.hpp"
#include "picker/gifs.hpp"
#include "picker/text_rules.hpp"
#include "text_render/text/emoji.hpp"
#include "util/log.hpp"
#include "util/utf8.hpp"

namespace kestrava::ui::emoji_frecency {
namespace {

namespace proto = discord::settings_proto;

spdlog::logger& log() {
    static const auto logger = util::log::logger("kestrava::ui::emoji_frecency");
    return *logger;
}

// "<:name:id>" or "<a:name:id>": the id as written, when it is a 64-bit number.
std::optional<std::string_view> custom_emoji_id(std::string_view inside) {
    const std::size_t first = inside.find(':');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = inside.find(':', first + 1);
    if (second == std::string_view::npos || inside.find(':', second + 1) != std::string_view::npos) return std::nullopt;
    const std::string_view kind = inside.substr(0, first);
    if (!kind.empty() && kind != "a") return std::nullopt;
    const std::string_view id = inside.substr(second + 1);
    if (!expression::decimal_id(id)) return std::nullopt;
    return id;
}

void add_unique(std::vector<std::string>& keys, std::string key) {
    if (std::ranges::find(keys, key) == keys.end()) keys.push_back(std::move(key));
}

proto::UsageMap& usage_map(proto::Frecency& settings, bool is_reaction) {
    return is_reaction ? settings.reaction_uses : settings.emoji_uses;
}

void take_sync_answer(FrecencyState& state, FrecencyHost& host) {
    auto answer = take_answer(state, host, kSyncKey);
    if (!answer) return;
    const std::size_t sent = std::exchange(state.pending_uses_sent, 0);
    if (!answer->has_value()) {
        log().warn("emoji frecency: {}", answer->error());
        state.frecency_sync_due = host.now() + kRetryAfterError;
        return;
    }
    const boost::json::value& value = **answer;
    const auto* object = value.if_object();
    if (object) {
        const auto* out_of_date = object->if_contains("out_of_date");
        if (out_of_date && out_of_date->is_bool() && out_of_date->get_bool()) {
            log().info("emoji frecency: changed elsewhere, merging");
            refresh_frecency(state, host, true);
            state.frecency_sync_due = host.now() + kSyncDelay;
            return;
        }
    }
    const std::size_t removed = std::min(sent, state.pending_uses.size());
    state.pending_uses.erase(state.pending_uses.begin(), state.pending_uses.begin() + static_cast<long>(removed));
    if (const auto* settings = object ? object->if_contains("settings") : nullptr; settings && settings->is_string()) {
        if (auto decoded = proto::decode_frecency(std::string_view(settings->get_string()), host.wall_ms())) {
            reapply_pending(state.pending_uses, *decoded);
            state.frecency = std::move(*decoded);
        }
    }
    log().info("emoji frecency: sent {} uses", removed);
}

bool may_send(const FrecencyState& state, const FrecencyHost& host) {
    if (!state.frecency_sync_due || host.now() < *state.frecency_sync_due) return false;
    if (!host.emoji_sync_enabled() || host.demo() || state.pending_uses.empty()) return false;
    if (host.in_flight(kSyncKey) || host.in_flight(kFavouriteKey) || host.in_flight(kFrecencyKey)) return false;
    return state.frecency.has_value();
}

}  // namespace

std::optional<std::expected<boost::json::value, std::string>> take_answer(FrecencyState& state, FrecencyHost& host,
                                                                          std::string_view key) {
    auto answer = host.take_result(key);
    if (answer) ++state.answers_taken;
    return answer;
}

void refresh_frecency(FrecencyState& state, FrecencyHost& host, bool now) {
    if (now) state.frecency_fetched_at.reset();
    const bool busy = host.in_flight(kFrecencyKey) || host.in_flight(kFavouriteKey);
    if (!expression::frecency_fetch_due(state.frecency_fetched_at, host.now(), host.demo(), busy)) return;
    state.frecency_fetched_at = host.now();
    host.start_request(kFrecencyKey, kFrecencyPath, std::nullopt);
}

void push_frequent_emoji(FrecencyState& state, std::string_view emoji) {
    auto& list = state.frequent_emoji;
    std::erase(list, emoji);
    list.insert(list.begin(), std::string(emoji));
    if (list.size() > kMaxFrequentEmoji) list.resize(kMaxFrequentEmoji);
    if (state.data_dir) frequent_emoji::save(state.data_dir, list);
}

std::vector<std::string> message_emoji_keys(std::string_view text) {
    std::vector<char32_t> points;
    std::vector<std::size_t> offsets;  // byte offset of each code point, and the end
    for (std::size_t at = 0; at < text.size();) {
        offsets.push_back(at);
        points.push_back(util::utf8_next(text, at));
    }
    offsets.push_back(text.size());

    std::vector<std::string> keys;
    for (std::size_t i = 0; i < points.size();) {
        if (points[i] == U'<') {
            const std::size_t close = text.find('>', offsets[i]);
            if (close != std::string_view::npos) {
                if (const auto id = custom_emoji_id(text.substr(offsets[i] + 1, close - offsets[i] - 1))) {
                    add_unique(keys, std::string(*id));
                    i = static_cast<std::size_t>(std::ranges::lower_bound(offsets, close + 1) - offsets.begin());
                    continue;
                }
            }
        }
        if (const auto length = ondrel::emoji::emoji_len(points, i)) {
            const std::string_view emoji = text.substr(offsets[i], offsets[i + *length] - offsets[i]);
            if (auto name = emoji::frecency_name(emoji)) add_unique(keys, std::move(*name));
            i += *length;
            continue;
        }
        ++i;
    }
    return keys;
}

void record_uses(FrecencyState& state, FrecencyHost& host, const std::vector<std::string>& keys, bool is_reaction) {
    if (keys.empty()) return;
    const std::uint64_t now_ms = host.wall_ms();
    for (const std::string& key : keys) {
        if (state.frecency) usage_map(*state.frecency, is_reaction)[key].track(now_ms);
        state.pending_uses.push_back({key, now_ms, is_reaction});
    }
    state.frecency_sync_due = host.now() + kSyncDelay;
    refresh_frecency(state, host, false);
}

void reapply_pending(const std::vector<PendingUse>& pending, proto::Frecency& settings) {
    for (const PendingUse& use : pending) usage_map(settings, use.is_reaction)[use.key].track(use.time);
}

void sync(FrecencyState& state, FrecencyHost& host) {
    take_sync_answer(state, host);
    if (!may_send(state, host)) return;
    state.frecency_sync_due.reset();
    const auto has = [&](bool reaction) {
        return std::ranges::any_of(state.pending_uses, [&](const PendingUse& u) { return u.is_reaction == reaction; });
    };
    const std::string patch = proto::encode_emoji_frecency_patch(has(false) ? &state.frecency->emoji_uses : nullptr,
                                                                 has(true) ? &state.frecency->reaction_uses : nullptr,
                                                                 host.wall_ms());
    state.pending_uses_sent = state.pending_uses.size();
    host.start_request(kSyncKey, kFrecencyPath,
                     boost::json::object{{"settings", patch}, {"required_data_version", state.frecency->data_version}});
}

}  // namespace kestrava::ui::emoji_frecency
