#pragma once
// The quick switcher's candidates: direct messages, friends, then each
// server followed by its channels, filtered by the query and capped.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "discord/model/id.hpp"
#include "store/store_view.hpp"

namespace kestrava::switcher {

using discord::model::Id;

enum class EntryKind : std::uint8_t { channel = 0, user = 1, server = 2 };

// One row of the switcher (and of the forward dialog, where a channel row
// with the subtitle "Direct Message" is a direct message).
struct SwitcherEntry {
    std::string title;
    std::string subtitle;
    std::optional<std::string> icon;
    EntryKind kind = EntryKind::channel;
    Id id;
    friend bool operator==(const SwitcherEntry&, const SwitcherEntry&) = default;
};

inline constexpr std::size_t kMaxEntries = 60;
inline constexpr std::string_view kDirectMessage = "Direct Message";
inline constexpr std::string_view kServer = "Server";

// Lower-cased text (Unicode case mapping; plain ASCII stays on a fast path).
std::string lower(std::string_view text);
// The query as the filter reads it: trimmed, then lower-cased.
std::string lower_trimmed(std::string_view query);

// The candidates whose lower-cased title or subtitle contains `query_lower`
// (every candidate when it is empty), in their order, at most kMaxEntries.
std::vector<SwitcherEntry> switcher_entries(const StoreView& view, std::string_view query_lower);

// The forward dialog's destinations: direct messages (no subtitle) and
// server channels, filtered alike, without a cap.
std::vector<SwitcherEntry> forward_destinations(const StoreView& view, std::string_view query_lower);

}  // namespace kestrava::switcher
