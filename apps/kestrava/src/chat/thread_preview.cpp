/*
 * Draws the small clickable card that stands for a thread and builds its two pieces of text, the
 * message count and the age. The card looks the thread up in the store, and without an entry there
 * it still works from the thread's id. Both texts are made before the card is allocated, because
 * their measured widths decide its size. A click is not handled here but queued as an action for
 * the caller.
 */
#include "chat/thread_preview.hpp"

#include <algorithm>

#include <imgui/imgui.h>

#include "chat/card_frame.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "ui/colors.hpp"

namespace kestrava::chat {
namespace {

constexpr std::int64_t kServiceEpochMs = 1'420'070'400'000;

// The bits above the lowest 22 hold the milliseconds since the service's epoch, so the shift drops
// the rest of the id and the sum is Unix time.
std::int64_t id_ms(discord::model::Id id) { return static_cast<std::int64_t>(id.value >> 22) + kServiceEpochMs; }

}  // namespace

// Units are cut off, not rounded: 86,340,000 ms is 23 h 59 min and gives 23h. From 30 days on the
// age is no longer counted, and cap only chooses between the two wordings.
std::string relative_time_short(std::int64_t instant_ms, std::int64_t now_ms, AgeCap cap) {
    // An instant later than now, for example when the local clock runs behind, gives 0 and so
    // "just now" instead of a negative age.
    const std::int64_t elapsed = std::max<std::int64_t>(0, std::max<std::int64_t>(0, now_ms) - instant_ms);
    if (elapsed <= 59'999) return std::string(i18n::tr("just now"));
    if (elapsed < 3'600'000) return i18n::tr_args("{mins}m ago", {{"mins", elapsed / 60'000}});
    if (elapsed < 86'400'000) return i18n::tr_args("{hours}h ago", {{"hours", elapsed / 3'600'000}});
    if (elapsed < 2'592'000'000) return i18n::tr_args("{days}d ago", {{"days", elapsed / 86'400'000}});
    return std::string(cap == AgeCap::plus ? i18n::tr("30d+ ago") : i18n::tr(">30d ago"));
}

std::string thread_link_text(std::optional<std::uint32_t> count) {
    // An unknown count and a count of zero read the same, so the card never says "0 Messages".
    if (!count || *count == 0) return std::string(i18n::tr("See Thread ›"));
    return i18n::tr_count("{n} Messages ›", "n", *count);
}

void thread_preview(const BodyContext& body, std::optional<discord::model::Id> thread_id, const std::string& name) {
    const discord::model::Channel* thread = nullptr;
    if (thread_id)
        if (const auto found = body.store.channels.find(*thread_id); found != body.store.channels.end()) thread = &found->second;
    const std::string link = thread_link_text(thread ? thread->message_count : std::nullopt);
    std::string time;
    if (thread_id) {
        // The last message dates the thread; without one, the thread's own id gives the time it
        // was created.
        const auto instant = thread && thread->last_message_id ? id_ms(*thread->last_message_id) : id_ms(*thread_id);
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(body.services.now().time_since_epoch());
        time = relative_time_short(instant, now.count());
    }
    const std::string empty(i18n::tr("There are no recent messages in this thread."));
    const auto bold = ui::family_font("bold", 14.0f);
    const auto plain = ui::default_font(14.0f);
    const float w1 = ui::measure(name, bold).x, w3 = ui::measure(empty, plain).x;
    // The wider of the two lines sets the width, with 8 between the parts of a line and 9 of
    // padding on both sides. Lines of 188 and 298 give 316, unless body.width is smaller.
    const float width =
        std::min(body.width, std::max(w1 + 8 + ui::measure(link, bold).x, w3 + 8 + ui::measure(time, plain).x) + 18);
    const ui::Response card =
        ui::allocate({width, 56}, ui::Sense::click, widget_id("thread_preview", thread_id ? thread_id->value : 0));
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // The background goes into the draw list first, because later entries are painted over earlier
    // ones.
    list.AddRectFilled(card.min, card.max, ui::imgui(card.hovered ? Color32{25, 24, 23, 41} : Color32{19, 18, 17, 31}), 4);
    const float line1 = card.min.y + 18, line2 = card.min.y + 38, left = card.min.x + 9;
    if (!name.empty()) ui::paint_text(list, {left, line1}, ui::Align2::left_center(), name, bold, body.palette.header_primary);
    ui::paint_text(list, {left + w1 + 8, line1}, ui::Align2::left_center(), link, bold, body.palette.text_link);
    ui::paint_text(list, {left, line2}, ui::Align2::left_center(), empty, plain, body.palette.text_normal);
    if (!time.empty()) ui::paint_text(list, {left + w3 + 8, line2}, ui::Align2::left_center(), time, plain, body.palette.text_muted);
    // Without an id there is nothing to open, so the card shows neither the hand cursor nor a
    // reaction to a click.
    if (!thread_id) return;
    ui::pointing_hand_on_hover(card);
    if (card.clicked) body.actions.push_back({content::ChatAction::OpenThread{*thread_id}});
}

}  // namespace kestrava::chat
