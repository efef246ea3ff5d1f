#include "switcher/candidates.hpp"

#include <algorithm>
#include <limits>
#include <tuple>

#include <unicode/unistr.h>
#include <fmt/format.h>

#include "discord/model/kinds.hpp"
#include "discord/model/user_name.hpp"
#include "ui/image_url.hpp"
#include "util/utf8.hpp"

namespace kestrava::switcher {

namespace {

using discord::model::ChannelType;

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void append_lower(std::string& out, std::string_view text) {
    if (is_ascii(text)) {
        for (char c : text) out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        return;
    }
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())))
        .toLower()
        .toUTF8String(out);
}

bool switchable(ChannelType type) {
    switch (type) {
        case ChannelType::guild_text:
        case ChannelType::dm:
        case ChannelType::group_dm:
        case ChannelType::guild_announcement:
        case ChannelType::announcement_thread:
        case ChannelType::public_thread:
        case ChannelType::private_thread:
        case ChannelType::unnamed_thread: return true;
        default: return false;
    }
}

// Collects the entries that pass the query, in order, until the cap; the
// texts are lower-cased into one reused buffer, and an entry is only built
// once it is known to pass.
class Collector {
public:
    Collector(std::string_view query, std::size_t cap) : query_(query), cap_(cap) {}

    bool full() const { return entries_.size() >= cap_; }
    std::vector<SwitcherEntry> take() { return std::move(entries_); }

    // Whether `text` (with `prefix` before it) contains the query, lower-cased.
    bool contains(std::string_view text, std::string_view prefix = {}) {
        if (query_.empty()) return true;
        scratch_.clear();
        append_lower(scratch_, prefix);
        append_lower(scratch_, text);
        return scratch_.find(query_) != std::string::npos;
    }

    void add(SwitcherEntry entry) {
        if (!full()) entries_.push_back(std::move(entry));
    }

private:
    std::string_view query_;
    std::size_t cap_;
    std::string scratch_;
    std::vector<SwitcherEntry> entries_;
};

std::optional<std::string> dm_icon(const StoreView& view, const discord::model::Channel& channel) {
    if (channel.type != ChannelType::dm || channel.recipients.size() != 1) return std::nullopt;
    const auto& recipient = channel.recipients.front();
    if (auto known = view.user(recipient.id)) return known->avatar_or_default(64);
    return recipient.avatar_or_default(64);
}

// What one list takes from the store.
struct Sources {
    std::string_view dm_subtitle;
    bool friends_and_server_rows = true;
};

void add_direct_messages(const StoreView& view, std::string_view subtitle, Collector& out) {
    const Store& store = view.store();
    for (Id id : view.private_channels()) {
        if (out.full()) return;
        auto channel = view.channel(id);
        if (!channel) continue;
        std::string title = store.channel_title(*channel);
        if (!out.contains(title) && !out.contains(subtitle)) continue;
        out.add({std::move(title), std::string(subtitle), dm_icon(view, *channel), EntryKind::channel, id});
    }
}

// The store's map runs in a per-process hash order: friends are ordered by
// their lower-cased title, then by id, so the rows stand alike in every run.
void add_friends(const StoreView& view, Collector& out) {
    struct Friend {
        std::string sort_key;
        const discord::model::User* user;
    };
    std::vector<Friend> friends;
    for (const auto& [id, relationship] : view.store().relationships) {
        if (relationship.type != discord::model::RelationshipType::friend_) continue;
        if (auto user = view.user(id)) friends.push_back({lower(discord::model::display_name(*user)), &*user});
    }
    std::ranges::sort(friends, [](const Friend& a, const Friend& b) {
        return std::tie(a.sort_key, a.user->id.value) < std::tie(b.sort_key, b.user->id.value);
    });
    for (const auto& [key, user] : friends) {
        if (out.full()) return;
        const std::string& title = discord::model::display_name(*user);
        if (!out.contains(title) && !out.contains(user->username)) continue;
        out.add({title, user->username, user->avatar_or_default(64), EntryKind::user, user->id});
    }
}

std::optional<std::string> guild_icon(const discord::model::Guild& guild) {
    if (!guild.icon) return std::nullopt;
    return ui::cdn_prefix() + "icons/" + guild.id.to_string() + "/" + *guild.icon + ".png?size=64";
}

void add_server(const StoreView& view, const discord::model::Guild& guild, bool server_row, Collector& out) {
    const bool name_matches = out.contains(guild.name);
    if (server_row && (name_matches || out.contains(kServer)))
        out.add({guild.name, std::string(kServer), guild_icon(guild), EntryKind::server, guild.id});
    for (const SidebarRow& row : view.channel_tree(guild.id)) {
        if (out.full()) return;
        Id id;
        if (const auto* channel = std::get_if<SidebarRow::Channel>(&row.row)) id = channel->id;
        else if (const auto* thread = std::get_if<SidebarRow::Thread>(&row.row)) id = thread->id;
        else continue;
        auto channel = view.channel(id);
        if (!channel || !switchable(channel->type)) continue;
        const std::string_view name = channel->name ? std::string_view(*channel->name) : std::string_view();
        if (!name_matches && !out.contains(name, "#")) continue;
        out.add({fmt::format("#{}", name), guild.name, std::nullopt, EntryKind::channel, id});
    }
}

}  // namespace

std::string lower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_lower(out, text);
    return out;
}

std::string lower_trimmed(std::string_view query) { return lower(util::trim_white_space(query)); }

namespace {

std::vector<SwitcherEntry> collect(const StoreView& view, std::string_view query_lower, std::size_t cap,
                                   const Sources& sources) {
    Collector out(query_lower, cap);
    add_direct_messages(view, sources.dm_subtitle, out);
    if (sources.friends_and_server_rows) add_friends(view, out);
    for (Id guild_id : view.store().guild_ids) {
        if (out.full()) break;
        if (auto guild = view.guild(guild_id)) add_server(view, *guild, sources.friends_and_server_rows, out);
    }
    return out.take();
}

}  // namespace

std::vector<SwitcherEntry> switcher_entries(const StoreView& view, std::string_view query_lower) {
    return collect(view, query_lower, kMaxEntries, {.dm_subtitle = kDirectMessage, .friends_and_server_rows = true});
}

std::vector<SwitcherEntry> forward_destinations(const StoreView& view, std::string_view query_lower) {
    return collect(view, query_lower, std::numeric_limits<std::size_t>::max(),
                   {.dm_subtitle = {}, .friends_and_server_rows = false});
}

}  // namespace kestrava::switcher
