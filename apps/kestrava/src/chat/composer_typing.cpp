#include "chat/composer_typing.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "i18n/i18n.hpp"
#include "i18n/sentence_pieces.hpp"
#include "util/utf8.hpp"

namespace kestrava::chat {

bool TypingNotices::text_changed(discord::model::Id channel, std::string_view text, MonotonicTime now, bool allowed) {
    return text_changed(channel, text, now, [allowed](discord::model::Id) { return allowed; });
}

bool TypingNotices::text_changed(discord::model::Id channel, std::string_view text, MonotonicTime now,
                                 const std::function<bool(discord::model::Id)>& allowed) {
    if (util::trim_white_space(text).empty()) return false;
    if (last_ && last_->first == channel) {
        const auto elapsed = now - last_->second;
        // A clock that went back cannot tell how long ago it was: stay quiet.
        if (elapsed < std::chrono::steady_clock::duration::zero() || elapsed < kTypingNoticeInterval) return false;
    }
    last_ = std::pair(channel, now);
    return !allowed || allowed(channel);
}

std::vector<std::string> typing_names(std::span<const TypingEntry> entries, MonotonicTime now) {
    std::vector<std::string> names;
    for (const TypingEntry& entry : entries)
        if (now - entry.started < kTypingShownFor) names.push_back(entry.name);
    return names;
}

std::optional<std::chrono::milliseconds> next_typing_expiry(std::span<const TypingEntry> entries, MonotonicTime now) {
    std::optional<std::chrono::milliseconds> soonest;
    for (const TypingEntry& entry : entries) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(entry.started + kTypingShownFor - now);
        if (left > std::chrono::milliseconds::zero() && (!soonest || left < *soonest)) soonest = left;
    }
    return soonest;
}

std::vector<TypingRun> typing_line_runs(std::span<const std::string> names) {
    std::vector<i18n::SentencePiece> pieces;
    switch (names.size()) {
    case 0: return {};
    case 1: pieces = i18n::sentence_pieces(i18n::marked("{name} is typing…"), {{"name", names[0], true}}); break;
    case 2:
        pieces = i18n::sentence_pieces(i18n::marked("{first} and {second} are typing…"),
                                       {{"first", names[0], true}, {"second", names[1], true}});
        break;
    default: return {{std::string(i18n::tr("Several people are typing…")), false}};
    }
    std::vector<TypingRun> runs;
    for (auto& piece : pieces) runs.push_back({std::move(piece.text), piece.bold});
    return runs;
}

TypingDot typing_dot(int index, double seconds) {
    constexpr double kPeriod = 1.4;
    const double delay = 0.35 * index;
    double phase = std::fmod(2.4 * seconds - delay, kPeriod);
    if (phase < 0) phase += kPeriod;
    const double s = std::max(0.0, std::sin(2 * std::numbers::pi * phase / kPeriod));
    return {static_cast<float>(2 * s), static_cast<float>(0.5 + 0.5 * s)};
}

}  // namespace kestrava::chat
