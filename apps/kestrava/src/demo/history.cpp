/*
 * Builds pages of chat history for the sample channels from fixed scripts and a short cycle of
 * filler lines. channel_history() turns a channel, an optional message id and a clock reading into
 * a HistoryPage, and history_messages() turns that into messages with computed times and ids.
 * Keeping the clock out of the second step makes its result depend on the page alone. The channel
 * mask and the script switch describe the same channels and have to be changed together.
 */
#include "demo/history.hpp"

#include "demo/message_builder.hpp"
#include "demo/sample_settings.hpp"

namespace kestrava::demo {

namespace {

using namespace std::string_view_literals;

// Rows are in reading order, oldest first, so the last row becomes the newest message; add new
// talk at the end. Texts in double square brackets are handed to message() unchanged, like the
// others.
constexpr HistoryRow general[] = {
    {1001, "Welcome to **Kestrava** \U0001F980 a native Discord client for your desktop. No web runtime inside."sv},
    {1002, "It looks like you're trying to chat. Would you like help with that?"sv},
    {1003, "**Solvane** is Kestrava's built-in mod system, much like the client mods you may know. "
           "Toggle its plugins under \u2699\uFE0F \u2192 *Solvane Plugins*."sv},
    {1001, "Markdown works: *italics*, __underline__, ~~strike-through~~, `inline code`, ||a spoiler (click me)|| "
           "and [a masked link](https://example.com)."sv},
    {1002, "```cpp\nint main() {\n    std::puts(\"Hello from Kestrava!\");\n}\n```"sv},
    {1003, "> quotes render too\n- and so do\n- bullet lists\n-# and subtext"sv},
    {1001, "Try sending a link with tracking junk like ?utm_source=chat&fbclid=abc123 in it: **ClearURLs** strips "
           "those parameters before the message goes out."sv},
    {1002, "Keep watching this channel: people here edit and delete a lot, and **MessageLogger** keeps it all "
           "visible \U0001F440"sv},
    {1001, "[[img]] new profile picture, thoughts?"sv},
    {1003, "Click anyone's name or avatar for their profile. Right-click a message for the full menu."sv},
    {1001, "[[thread]] Plugin ideas? The thread below has them."sv},
    {1004, "Say `ping` and I'll answer."sv},
    {1002, "[[gifv]]"sv},
    {1004, "[[token]]"sv},
    {1003, "[[sticker:823974530686648440:3:Screaming]]"sv},
};

constexpr HistoryRow solvane_dev[] = {
    {1003, "# Writing a Solvane plugin"sv},
    {1003, "Implement the `Plugin` trait. Hooks: `before_send`, `before_edit`, `message_create`, `message_update`, "
           "`message_delete`, `typing`, `message_actions`."sv},
    {1001, "Plugin settings are declarative: a bool, a text or a select. Kestrava draws the settings UI for you, "
           "so no plugin writes its own settings panel."sv},
    {1002, "A plugin that panics gets disabled instead of crashing the client."sv},
    {1001, "[[fwd]] Welcome to **Kestrava** \U0001F980 a native Discord client for your desktop."sv},
};

// These 15 rows are the whole first page of channel 14, because only the busy channel is filled up
// to page_size.
constexpr HistoryRow links[] = {
    {1001, "https://www.boost.org/"sv},
    {1004, "[[embed:rich]]"sv},
    {1003, "Mentions: <@1001> <@1002> <#12> <#13> @everyone and ||a spoiler that is long enough to show its rounded "
           "corners|| plus <t:1700000000:R>"sv},
    {1001, "[[embed:link]]"sv},
    {1002, "[[embed:article]]"sv},
    {1004, "[[embed:gallery]]"sv},
    {1003, "[[embed:spoiler]]"sv},
    {1001, "[[video]]"sv},
    {1002, "[[embed:vimeo]]"sv},
    {1003, "[[embed:soundcloud]]"sv},
    {1001, "[[embed:spotify]]"sv},
    {1002, "[[embed:mp4]]"sv},
    {1003, "[[attvideo]]"sv},
    {1002, "<https://example.org/kestrava/source> (Kestrava's own code)"sv},
    {1003, "Dear ImGui: https://github.com/ocornut/imgui"sv},
};

// With two rows to a line, the order runs across and then down.
constexpr HistoryRow gifs[] = {
    {1001, "[[gifv:xT9IgG50Fb7Mi0prBC]]"sv}, {1002, "[[gifv:JIX9t2j0ZTN9S]]"sv},
    {1003, "[[gif:13CoXDiaCcCoyk]]"sv},      {1001, "[[gifv:3oEjI6SIIHBdRxXI40]]"sv},
    {1002, "[[gifv:l0MYt5jPR6QX5pnqM]]"sv},  {1003, "[[gif:mlvseq9yvZhba]]"sv},
    {1001, "[[gifv:26ufdipQqU2lhNA4g]]"sv},  {1002, "[[gifv:3o7abKhOpu0NwenH3O]]"sv},
    {1003, "[[gif:11sBLVxNs7v6WA]]"sv},      {1001, "[[gifv:3oriO0OEd9QIDdllqo]]"sv},
    {1002, "[[gif:JIX9t2j0ZTN9S]]"sv},       {1003, "[[gifv:13CoXDiaCcCoyk]]"sv},
};

constexpr HistoryRow sticker_channel[] = {
    {1003, "[[sticker:865264423663697941:1:DogChamp]]"sv},
    {1001, "[[sticker:859902015018237973:2:CaughtIn4k]]"sv},
    {1002, "[[sticker:1317593362869522502:4:TurtleDance]]"sv},
    {1003, "[[sticker:823974530686648440:3:Screaming]]"sv},
};

constexpr HistoryRow chat[] = {
    {1001, "Coming from another client mod? Your favourite plugins can be ported."sv},
    {1003, "So far: **MessageLogger** and **ClearURLs**."sv},
};

constexpr HistoryRow themes[] = {
    {1002, "Themes live under \u2699 \u2192 **Themes**: paste the link of a client-mod CSS theme."sv},
    {1002, "Kestrava can't run CSS, but it translates the theme's color variables (`--background-primary`, "
           "`--text-normal`, `--brand-experiment`, \u2026) into native colors."sv},
    {1001, "QuickCSS works the same way: `:root { --brand-experiment: #e8590c; }`"sv},
};

constexpr HistoryRow dm_1001[] = {
    {1001, "hey! this is a DM. In demo mode everything is simulated locally \U0001F980"sv},
};
constexpr HistoryRow group_dm[] = {
    {1003, "crab rave at 8?"sv},
    {1001, "\U0001F980\U0001F980\U0001F980"sv},
};
constexpr HistoryRow dm_1002[] = {
    {1002, "It looks like you're writing a Discord client. Need a hand?"sv},
    {1002, "[[video]]"sv},
};
constexpr HistoryRow dm_system[] = {
    {1005, "**Welcome to Discord!** This is where official notifications about your account show up."sv},
};
constexpr HistoryRow message_request[] = {
    {1003, "Hi! I saw your library on GitHub. Got a minute?"sv},
};

// Bit (channel - 12) set: the channel has sample history.
constexpr std::uint64_t history_channel_mask = 0x7C0C67;
// Bit 0 of the mask stands for this channel. 0x7C0C67 has bits 0 to 2, 5, 6, 10, 11 and 18 to 22
// set, which gives 12 to 14, 17, 18, 22, 23 and 30 to 34.
constexpr std::uint64_t first_history_channel = 12;
// Matches the highest mask bit, 22. A channel beyond it needs this limit raised as well as its bit
// set.
constexpr std::uint64_t last_history_channel = 34;
constexpr std::uint64_t busy_channel = 12;  // its first page runs on into filler
constexpr std::uint64_t page_size = 50;
// Keeps the first page a little behind the clock: its newest script row lies 30 s plus one step of
// 170 s, so 200 s, before now.
constexpr std::uint64_t first_page_lag_ms = 30'000;

}  // namespace

// Outside the unnamed namespace because the header declares it extern; that declaration also gives
// this const array external linkage.
const std::array<HistoryRow, 6> FILLER_ROWS = {{
    {1001, "anyone tried the new borrow checker diagnostics?"sv},
    {1003, "unsafe { fun() }"sv},
    {1002, "`clone()` on a Copy type? I'll allow it this time."sv},
    {1001, "fearless concurrency, fearful deadlines"sv},
    {1003, "cargo build --release, then go make a coffee"sv},
    {1002, "have you considered adding more lifetimes"sv},
}};

bool has_history(std::uint64_t channel_id) {
    // Must come before the subtraction: a smaller id would wrap around, and shifting by 64 or more
    // is undefined.
    if (channel_id < first_history_channel || channel_id > last_history_channel) return false;
    return ((history_channel_mask >> (channel_id - first_history_channel)) & 1) != 0;
}

// The spans refer to constant arrays that live as long as the program, so callers may keep them.
std::span<const HistoryRow> channel_script(std::uint64_t channel_id) {
    switch (channel_id) {
        case 12: return general;
        case 13: return solvane_dev;
        case 14: return links;
        case 17: return gifs;
        case 18: return sticker_channel;
        case 22: return chat;
        case 23: return themes;
        case 30: return dm_1001;
        case 31: return group_dm;
        case 32: return dm_1002;
        case 33: return dm_system;
        case 34: return message_request;
        // An empty span, which is also what a channel without its mask bit gets.
        default: return {};
    }
}

// Reads the clock once, so the anchor and the age of a page rest on the same moment.
boost::json::array channel_history(std::uint64_t channel_id, std::optional<std::uint64_t> before) {
    return channel_history(channel_id, before, now_ms());
}

boost::json::array channel_history(std::uint64_t channel_id, std::optional<std::uint64_t> before,
                                   std::uint64_t now) {
    // With a before id the page hangs from that message's time, otherwise from 30 s ago. The
    // comparison keeps the unsigned subtraction from wrapping when the clock reading is very
    // small.
    const std::uint64_t anchor =
        before ? id_time_ms(*before) : (now > first_page_lag_ms ? now - first_page_lag_ms : 0);
    // An id from the future counts as age 0.
    const std::uint64_t age = now > anchor ? now - anchor : 0;
    // Ends the paging. Channel 12's first page has 15 script rows and 35 filler rows, so its
    // oldest message is about 632,580,000 ms back, far past the reach of 25,499,999, and the next
    // page is empty.
    if (age > history_reach_ms || !has_history(channel_id)) return {};

    const auto rows = channel_script(channel_id);
    HistoryPage page;
    page.channel_id = channel_id;
    page.anchor_ms = anchor;
    page.paging = before.has_value();
    // An older page has no script rows, so the wider filler spacing starts with its first message.
    page.recent_count = page.paging ? 0 : rows.size();
    page.rows = rows;
    // The reach check above limits this to 0, 1 or 2, since three pages of 8,500,000 ms would
    // already be 25,500,000.
    page.page_offset = age / history_page_ms;
    // An older page always has 50 messages. A first page is only as long as its script, except in
    // the busy channel, where filler makes up the rest.
    page.count = (page.paging || channel_id == busy_channel) ? page_size : rows.size();
    return history_messages(page);
}

boost::json::array history_messages(const HistoryPage& page) {
    const std::uint64_t d = page.rows.size();
    boost::json::array messages;
    messages.reserve(page.count);
    for (std::uint64_t a = 0; a < page.count; ++a) {
        // Distance back from the anchor. With 15 script rows, message 0 lies 170,000 ms back,
        // message 14 lies 2,550,000 back, and message 15, the first filler, lies 2,550,000 +
        // 18,000,000 = 20,550,000 back.
        const std::uint64_t back_ms = a < page.recent_count
                                          ? script_step_ms * (a + 1)
                                          : script_step_ms * page.recent_count + filler_step_ms * (a + 1 - page.recent_count);
        // Stops at time 0 where the subtraction would wrap.
        const std::uint64_t time = page.anchor_ms > back_ms ? page.anchor_ms - back_ms : 0;
        const std::uint64_t id = snowflake_at(time, a);
        // The script is stored oldest first but written newest first, so message 0 of 15 takes row
        // 14. Testing a >= d first keeps d - 1 - a from wrapping, also for an empty script.
        // Message 15 on a page with offset 0 takes filler row 15 % 6 = 3.
        const HistoryRow& row =
            (page.paging || a >= d) ? FILLER_ROWS[(a + page.page_offset) % FILLER_ROWS.size()] : page.rows[d - 1 - a];
        messages.push_back(message(id, page.channel_id, row.author_id, row.text));
    }
    return messages;
}

}  // namespace kestrava::demo
