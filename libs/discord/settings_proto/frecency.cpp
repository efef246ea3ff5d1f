#include "discord/settings_proto/frecency.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>

#include "util/base64.hpp"

namespace discord::settings_proto {
namespace {

constexpr uint64_t kSecondsBelow = 100'000'000'000;

// A usage-map entry split into its key and value fields.
struct MapEntry {
    const Field* key = nullptr;
    const Field* value = nullptr;
};

enum class EntryRead { ok, stop };

// The last fields 1 and 2 of an entry; stop when a field 2 is not length-delimited.
EntryRead read_entry(const std::vector<Field>& fields, MapEntry& entry) {
    for (const auto& field : fields) {
        if (field.number == 1) entry.key = &field;
        else if (field.number == 2) {
            if (field.wire_type != 2) return EntryRead::stop;
            entry.value = &field;
        }
    }
    return EntryRead::ok;
}

// Appends the timestamps of one field 2 of a usage record; false on a malformed varint.
bool read_timestamps(const Field& field, std::vector<uint64_t>& recent) {
    if (field.wire_type == 0) {
        const auto value = varint_value(field.value);
        if (!value) return false;
        recent.push_back(*value);
        return true;
    }
    if (field.wire_type != 2 || field.value.empty() || recent.size() >= kMaxPackedTimestamps) return true;
    auto packed = field.value;
    while (!packed.empty() && recent.size() < kMaxPackedTimestamps) {
        const auto value = read_varint(packed);
        if (!value) return false;
        recent.push_back(*value);
    }
    return true;
}

// The usage record of an emoji or reaction entry; none stops the map.
std::optional<Uses> read_uses(BytesView record) {
    const auto fields = parse_message(record);
    if (!fields) return std::nullopt;
    Uses uses;
    for (const auto& field : *fields) {
        if (field.number == 1) {
            const auto total = field.wire_type == 0 ? varint_value(field.value) : std::nullopt;
            if (!total) return std::nullopt;
            uses.total = *total;
        } else if (field.number == 2) {
            if (!read_timestamps(field, uses.recent)) return std::nullopt;
        }
    }
    return uses;
}

double weight_sum(std::span<const uint64_t> timestamps, uint64_t now_ms) {
    double sum = 0;
    for (const auto t : timestamps) sum += age_weight(t, now_ms);
    return sum;
}

// The weight sum of the newest min(10, n) timestamps and that count.
std::pair<double, size_t> recent_weight(const Uses& uses, uint64_t now_ms) {
    const size_t n = std::min(kRecentUses, uses.recent.size());
    return {weight_sum(std::span(uses.recent).last(n), now_ms), n};
}

// The sticker score of one entry, or none when the entry stops the map.
std::optional<double> read_sticker_score(BytesView record, uint64_t now_ms) {
    const auto fields = parse_message(record);
    if (!fields) return std::nullopt;
    uint64_t total = 0;
    int32_t stored_score = 0;
    std::vector<uint64_t> timestamps;
    for (const auto& field : *fields) {
        if (field.number == 1) {
            const auto value = field.wire_type == 0 ? varint_value(field.value) : std::nullopt;
            if (!value) return std::nullopt;
            total = *value;
        } else if (field.number == 2) {
            if (!read_timestamps(field, timestamps)) return std::nullopt;
        } else if ((field.number == 3 || field.number == 4) && field.wire_type == 0) {
            const auto value = varint_value(field.value);
            if (!value) return std::nullopt;
            stored_score = std::max(stored_score, static_cast<int32_t>(static_cast<uint32_t>(*value)));
        }
    }
    const size_t n = timestamps.size();
    if (n == 0) return stored_score > 0 ? static_cast<double>(stored_score) : static_cast<double>(total);
    const double uses = static_cast<double>(std::max<uint64_t>(total, n));
    return uses * (weight_sum(timestamps, now_ms) / static_cast<double>(n));
}

enum class Walk { next, stop };

// Visits the entries of a map field that have both a key and a value; false
// when the payload does not split or an entry (or `visit`) stopped the walk.
template <class Visit>
bool walk_map(BytesView payload, Visit&& visit) {
    const auto entries = parse_message(payload);
    if (!entries) return false;
    for (const auto& entry_field : *entries) {
        if (entry_field.number != 1) continue;
        if (entry_field.wire_type != 2) return false;
        const auto fields = parse_message(entry_field.value);
        if (!fields) return false;
        MapEntry entry;
        if (read_entry(*fields, entry) == EntryRead::stop) return false;
        if (!entry.key || !entry.value) continue;
        if (visit(*entry.key, *entry.value) == Walk::stop) return false;
    }
    return true;
}

// A defect stops the map; what was read before it stays.
void read_sticker_map(BytesView payload, uint64_t now_ms, std::vector<std::pair<double, uint64_t>>& scored) {
    walk_map(payload, [&](const Field& key, const Field& value) {
        uint64_t sticker_id = 0;
        if (key.wire_type == 0) sticker_id = *varint_value(key.value);
        else if (key.wire_type == 1) sticker_id = fixed64_value(key.value);
        else return Walk::stop;
        if (sticker_id == 0) return Walk::next;
        const auto score = read_sticker_score(value.value, now_ms);
        if (!score) return Walk::stop;
        scored.emplace_back(*score, sticker_id);
        return Walk::next;
    });
}

void read_usage_map(BytesView payload, UsageMap& map) {
    walk_map(payload, [&](const Field& key_field, const Field& value) {
        if (key_field.wire_type != 2) return Walk::stop;
        auto key = utf8_lossy(key_field.value);
        if (key.empty()) return Walk::next;
        auto uses = read_uses(value.value);
        if (!uses) return Walk::stop;
        std::erase(uses->recent, 0);
        std::ranges::sort(uses->recent);
        map.insert_or_assign(std::move(key), std::move(*uses));
        return Walk::next;
    });
}

// Fails as a whole on any defect: the favourite GIFs must be well-formed.
bool read_favorite_gifs(BytesView payload, std::vector<FavoriteGif>& gifs) {
    return walk_map(payload, [&](const Field& key, const Field& value) {
        if (key.wire_type != 2) return Walk::stop;
        auto url = utf8_lossy(key.value);
        if (url.empty()) return Walk::next;
        auto gif = decode_favorite_gif(std::move(url), value.value);
        if (!gif) return Walk::stop;
        gifs.push_back(std::move(*gif));
        return Walk::next;
    });
}

bool read_versions(BytesView payload, uint64_t& data_version) {
    const auto fields = parse_message(payload);
    if (!fields) return false;
    for (const auto& field : *fields) {
        if (field.number != 3) continue;
        const auto value = field.wire_type == 0 ? varint_value(field.value) : std::nullopt;
        if (!value) return false;
        data_version = *value;
    }
    return true;
}

bool is_better(const std::pair<double, std::string_view>& a, const std::pair<double, std::string_view>& b) {
    const auto by_score = std::strong_order(b.first, a.first);
    if (by_score != 0) return by_score < 0;
    return a.second < b.second;
}

std::vector<std::string> ranked_keys(std::vector<std::pair<double, std::string_view>> scored) {
    std::ranges::stable_sort(scored, is_better);
    std::vector<std::string> keys;
    for (size_t i = 0; i < scored.size() && i < kMaxRanked; ++i) keys.emplace_back(scored[i].second);
    return keys;
}

int64_t saturating_i64(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

void write_tagged_varint(uint8_t tag, uint64_t value, Bytes& out) {
    out.push_back(static_cast<char>(tag));
    write_varint(value, out);
}

}  // namespace

double age_weight(uint64_t timestamp, uint64_t now_ms) {
    if (timestamp < kSecondsBelow) timestamp *= 1000;
    const uint64_t age = now_ms >= timestamp ? now_ms - timestamp : 0;
    if (age < 345'600'000) return 100;
    if (age < 1'382'400'000) return 70;
    if (age < 2'678'400'000) return 50;
    if (age < 3'974'400'000) return 30;
    if (age < 6'998'400'000) return 10;
    return 1;
}

void Uses::track(uint64_t timestamp_ms) {
    ++total;
    recent.push_back(timestamp_ms);
    std::ranges::sort(recent);
    if (recent.size() > kRecentUses) recent.erase(recent.begin(), recent.end() - kRecentUses);
}

std::optional<FavoriteGif> decode_favorite_gif(std::string url, BytesView record) {
    const auto fields = parse_message(record);
    if (!fields) return std::nullopt;
    FavoriteGif gif;
    gif.url = std::move(url);
    for (const auto& field : *fields) {
        uint32_t* number = nullptr;
        switch (field.number) {
        case 1: number = &gif.number1; break;
        case 3: number = &gif.number3; break;
        case 4: number = &gif.number4; break;
        case 5: number = &gif.order; break;
        case 2:
            if (field.wire_type != 2) return std::nullopt;
            gif.src = utf8_lossy(field.value);
            continue;
        default: continue;
        }
        const auto value = field.wire_type == 0 ? varint_value(field.value) : std::nullopt;
        if (!value) return std::nullopt;
        *number = static_cast<uint32_t>(*value);
    }
    return gif;
}

std::optional<Frecency> decode_frecency(std::string_view base64_text, uint64_t now_ms) {
    const auto message = util::base64_decode(base64_text);
    if (!message || message->size() > kMaxFrecencyBytes) return std::nullopt;
    const auto fields = parse_message(*message);
    if (!fields) return std::nullopt;
    Frecency frecency;
    std::vector<std::pair<double, uint64_t>> sticker_scores;
    for (const auto& field : *fields) {
        switch (field.number) {
        case 1:
            if (field.wire_type != 2 || !read_versions(field.value, frecency.data_version)) return std::nullopt;
            break;
        case 2:
            if (field.wire_type != 2) return std::nullopt;
            frecency.favorite_gifs_raw = Bytes(field.value);
            if (!read_favorite_gifs(field.value, frecency.favorite_gifs)) return std::nullopt;
            break;
        case 4:
            if (field.wire_type != 2) return std::nullopt;
            read_sticker_map(field.value, now_ms, sticker_scores);
            break;
        case 5: {
            if (field.wire_type != 2) break;
            const auto emoji = parse_message(field.value);
            if (!emoji) break;
            frecency.favorite_emoji.clear();
            for (const auto& e : *emoji)
                if (e.number == 1 && e.wire_type == 2) frecency.favorite_emoji.push_back(utf8_lossy(e.value));
            break;
        }
        case 6:
        case 13:
            if (field.wire_type != 2) return std::nullopt;
            read_usage_map(field.value, field.number == 6 ? frecency.emoji_uses : frecency.reaction_uses);
            break;
        default:
            break;
        }
    }
    std::ranges::stable_sort(frecency.favorite_gifs, std::ranges::greater{}, &FavoriteGif::order);
    std::ranges::stable_sort(sticker_scores, [](const auto& a, const auto& b) {
        const auto by_score = std::strong_order(b.first, a.first);
        return by_score != 0 ? by_score < 0 : a.second > b.second;
    });
    for (const auto& [score, id] : sticker_scores) frecency.frequent_stickers.push_back(id);
    return frecency;
}

std::vector<std::string> Frecency::frequent_emoji(uint64_t now_ms) const {
    std::vector<std::pair<double, std::string_view>> scored;
    for (const auto& [key, uses] : emoji_uses) {
        if (uses.recent.empty()) continue;
        const auto [sum, n] = recent_weight(uses, now_ms);
        const double score = std::ceil((static_cast<double>(uses.total) * sum) / static_cast<double>(n));
        if (score > 0) scored.emplace_back(score, key);
    }
    return ranked_keys(std::move(scored));
}

std::vector<std::string> Frecency::frequent_reactions(uint64_t now_ms) const {
    uint64_t max_total = 0;
    for (const auto& [key, uses] : reaction_uses) max_total = std::max(max_total, uses.total);
    std::vector<std::pair<double, std::string_view>> scored;
    if (max_total == 0) return {};
    for (const auto& [key, uses] : reaction_uses) {
        if (uses.recent.empty()) continue;
        const auto [sum, n] = recent_weight(uses, now_ms);
        (void)n;
        const double share = 0.2 * (static_cast<double>(uses.total) / static_cast<double>(max_total));
        const double recency = 0.8 * (sum / 1000);
        const double score = std::trunc((share + recency) * 1000);
        if (score > 0) scored.emplace_back(score, key);
    }
    return ranked_keys(std::move(scored));
}

bool Frecency::is_favorite_gif(std::string_view url) const {
    return std::ranges::any_of(favorite_gifs, [&](const FavoriteGif& gif) { return gif.url == url; });
}

void Frecency::set_favorite_gif(const FavoriteGif& gif, bool add) {
    if (auto rebuilt = edit_favorite_gifs(favorite_gifs_raw, gif, add)) favorite_gifs_raw = std::move(*rebuilt);
    std::erase_if(favorite_gifs, [&](const FavoriteGif& g) { return g.url == gif.url; });
    if (!add) return;
    uint32_t order = 1;
    if (!favorite_gifs.empty()) order = std::ranges::max(favorite_gifs, {}, &FavoriteGif::order).order + 1;
    FavoriteGif added = gif;
    added.order = order;
    favorite_gifs.insert(favorite_gifs.begin(), std::move(added));
}

std::optional<Bytes> edit_favorite_gifs(BytesView map, const FavoriteGif& gif, bool add) {
    const auto fields = parse_message(map);
    if (!fields) return std::nullopt;
    Bytes out;
    uint32_t max_order = 0;
    for (const auto& field : *fields) {
        if (field.number != 1) {
            out.append(field.raw);
            continue;
        }
        if (field.wire_type != 2) return std::nullopt;
        const auto entry_fields = parse_message(field.value);
        if (!entry_fields) return std::nullopt;
        MapEntry entry;
        if (read_entry(*entry_fields, entry) == EntryRead::stop) return std::nullopt;
        if (entry.key && entry.key->wire_type != 2) return std::nullopt;
        auto url = entry.key ? utf8_lossy(entry.key->value) : std::string{};
        if (url == gif.url) continue;
        if (entry.value) {
            const auto stored = decode_favorite_gif(std::move(url), entry.value->value);
            if (!stored) return std::nullopt;
            max_order = std::max(max_order, stored->order);
        }
        out.append(field.raw);
    }
    if (add) {
        Bytes record;
        if (gif.number1 != 0) write_tagged_varint(0x08, gif.number1, record);
        if (!gif.src.empty()) write_field(2, gif.src, record);
        if (gif.number3 != 0) write_tagged_varint(0x18, gif.number3, record);
        if (gif.number4 != 0) write_tagged_varint(0x20, gif.number4, record);
        const uint32_t order = max_order + 1;  // wraps at 2^32
        if (order != 0) write_tagged_varint(0x28, order, record);
        Bytes entry;
        write_field(1, gif.url, entry);
        write_field(2, record, entry);
        write_field(1, entry, out);
    }
    return out;
}

std::optional<std::string> encode_favorite_gif_patch(const Frecency& frecency, const FavoriteGif& gif, bool add) {
    const auto rebuilt = edit_favorite_gifs(frecency.favorite_gifs_raw, gif, add);
    if (!rebuilt) return std::nullopt;
    Bytes patch;
    write_field(2, *rebuilt, patch);
    return util::base64_encode(patch);
}

void encode_usage_map(uint64_t now_ms, uint64_t field_number, const UsageMap& uses, Bytes& out) {
    Bytes map;
    for (const auto& [key, record] : uses) {
        Bytes value;
        if (record.total != 0) write_tagged_varint(0x08, record.total, value);
        if (!record.recent.empty()) {
            Bytes packed;
            for (const auto t : record.recent) write_varint(t, packed);
            write_field(2, packed, value);
            const auto [sum, n] = recent_weight(record, now_ms);
            const int64_t score = saturating_i64(std::ceil((static_cast<double>(record.total) * sum) / static_cast<double>(n)));
            if (score != 0) {
                write_tagged_varint(0x18, static_cast<uint64_t>(score), value);
                write_tagged_varint(0x20, static_cast<uint64_t>(score), value);
            }
        }
        Bytes entry;
        write_field(1, key, entry);
        write_field(2, value, entry);
        write_field(1, entry, map);
    }
    write_field(field_number, map, out);
}

std::string encode_emoji_frecency_patch(const UsageMap* emoji_uses, const UsageMap* reaction_uses, uint64_t now_ms) {
    Bytes message;
    if (emoji_uses) encode_usage_map(now_ms, 6, *emoji_uses, message);
    if (reaction_uses) encode_usage_map(now_ms, 13, *reaction_uses, message);
    return util::base64_encode(message);
}

}  // namespace discord::settings_proto
