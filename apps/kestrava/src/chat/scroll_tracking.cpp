/*
 * Keeps scroll state per channel and turns it into decisions in two steps around drawing a frame.
 * plan_scroll runs before the list is laid out and names the message to aim for; follow_up runs
 * afterwards with the measured places and answers with an offset, a glide, a page to load or a
 * repaint. An unfinished jump beats a restore, and a position is saved only in frames that have
 * neither. The functions do not scroll or load anything themselves: the caller acts on what they
 * return.
 */
#include "chat/scroll_tracking.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace kestrava::chat {

// Empty when the channel has no entry, and also when its entry exists for another reason, such as
// a jump, with no position noted.
std::optional<bool> ScrollTracking::at_bottom(Id channel_id) const {
    const auto found = channels_.find(channel_id.get());
    return found == channels_.end() ? std::nullopt : found->second.at_bottom;
}

void ScrollTracking::set_at_bottom(Id channel_id, bool at_bottom) { channels_[channel_id.get()].at_bottom = at_bottom; }

void ScrollTracking::stick_to_bottom(Id channel_id) {
    // The caller passes no time, so the deadline counts from the tracker's own clock. The saved
    // place is dropped so that it cannot pull the view away from the end.
    channels_[channel_id.get()].follow_until = now_ + kStickAfterSendSeconds;
    forget_saved(channel_id);
}

// Not const, because a deadline found to have passed is removed. The deadline itself still counts
// as following.
bool ScrollTracking::follows_bottom(Id channel_id, double now) {
    const auto found = channels_.find(channel_id.get());
    if (found == channels_.end() || !found->second.follow_until) return false;
    if (now <= *found->second.follow_until) return true;
    found->second.follow_until.reset();
    return false;
}

void ScrollTracking::set_jump_target(Id channel_id, Id message_id) {
    channels_[channel_id.get()].jump = JumpTarget{message_id, 0.0, false};
}

// Points into the tracker's own state: later calls that mark or aim the jump change what it shows,
// and clearing the jump ends its use.
const JumpTarget* ScrollTracking::jump_target(Id channel_id) const {
    const auto found = channels_.find(channel_id.get());
    return found == channels_.end() || !found->second.jump ? nullptr : &*found->second.jump;
}

void ScrollTracking::mark_jump_arrived(Id channel_id, double now, float aimed_at) {
    auto& jump = channels_[channel_id.get()].jump;
    if (jump) *jump = JumpTarget{jump->message_id, now, true, aimed_at};
}

void ScrollTracking::aim_jump_again(Id channel_id, float aimed_at) {
    if (auto& jump = channels_[channel_id.get()].jump) jump->aimed_at = aimed_at;
}

void ScrollTracking::clear_jump_target(Id channel_id) {
    if (const auto found = channels_.find(channel_id.get()); found != channels_.end()) found->second.jump.reset();
}

// Full strength until the jump arrives, then a straight fade to 0. If kJumpHighlightSeconds were
// 2, half a second after arrival would give 0.75.
float ScrollTracking::jump_highlight(Id channel_id, Id message_id, double now) const {
    const JumpTarget* jump = jump_target(channel_id);
    if (!jump || jump->message_id != message_id) return 0.0f;
    const double age = jump->arrived ? now - jump->arrived_at : 0.0;
    return static_cast<float>(std::clamp(1.0 - age / kJumpHighlightSeconds, 0.0, 1.0));
}

std::optional<SavedScroll> ScrollTracking::saved(Id channel_id) const {
    const auto found = saved_.find(channel_id.get());
    return found == saved_.end() ? std::nullopt : std::optional(found->second);
}

void ScrollTracking::save(Id channel_id, SavedScroll position) { saved_[channel_id.get()] = position; }

std::optional<std::string> ScrollTracking::begin_restore(Id channel_id) {
    const auto position = saved(channel_id);
    restore_.reset();  // a restore left for a channel no longer shown is stale
    if (!position) return std::nullopt;
    restore_ = ScrollRestore{channel_id, position->message_id, position->offset, 0};
    return fmt::format("nav: putting {} back at message {} (+{} px)", channel_id.get(), position->message_id.get(),
                       position->offset);
}

// The order matters: a loaded message is shown even while a page is loading, and no second page is
// asked for meanwhile. Older pages can help only if the id is below the oldest loaded one: with
// 500 as the oldest, 300 loads more, while 700 is not found. An unknown oldest id does not stop
// the loading.
JumpStep next_jump_step(const LoadedRange& list, Id message_id, int attempt) {
    if (list.has_message) return JumpStep::show;
    if (list.loading) return JumpStep::wait;
    if (list.has_more && attempt <= kMaxJumpPages && (!list.oldest || message_id < *list.oldest))
        return JumpStep::load_older;
    return JumpStep::not_found;
}

}  // namespace kestrava::chat

namespace kestrava::chat {

// A binary search, so the messages must be in ascending order of id.
bool holds_message(const MessageList& list, Id message_id) {
    return std::ranges::binary_search(list.messages, message_id, {}, &discord::model::Message::id);
}

ScrollPlan plan_scroll(ScrollTracking& tracking, Id channel_id, const MessageList& list, double now) {
    tracking.note_frame_time(now);
    ScrollPlan plan;
    plan.follow_bottom = tracking.follows_bottom(channel_id, now);
    const JumpTarget* jump = tracking.jump_target(channel_id);
    auto& restore = tracking.restore();
    if (restore && restore->channel_id == channel_id && jump && !jump->arrived) restore.reset();  // the jump wins
    // The target stays in the plan for a while after arrival, so follow_jump can still see its
    // place and correct the glide if it moves.
    if (jump && (!jump->arrived || now - jump->arrived_at < kJumpSettleSeconds)) {
        plan.target = jump->message_id;
        plan.stick_to_bottom = false;
    } else if (restore && restore->channel_id == channel_id && !list.from_cache && holds_message(list, restore->message_id)) {
        plan.target = restore->message_id;
        plan.stick_to_bottom = false;
    }
    return plan;
}

namespace {

// The scroll offset that puts a message's block in the middle of the view.
float centred_on(const TargetPlace& place, float visible_height) {
    // A block at 1000, 60 high, in a view of 400 gives 1000 + 30 - 200 = 830. Near the top the
    // result would be negative and becomes 0.
    return std::max(0.0f, place.y + place.height / 2 - visible_height / 2);
}

void follow_jump(ScrollTracking& tracking, const ScrollFrame& frame, ScrollFollowUp& out) {
    const JumpTarget* jump = tracking.jump_target(frame.channel_id);
    if (!jump) return;
    const std::optional<TargetPlace>& place = frame.outcome.target;
    if (jump->arrived) {
        const bool settling = frame.now - jump->arrived_at < kJumpSettleSeconds;
        // Rows above it took other heights: the glide follows the message.
        if (settling && place && std::abs(place->y - jump->aimed_at) > 0.5f) {
            out.glide_to = centred_on(*place, frame.visible_height);
            // Remembers the new place, so one shift starts one glide rather than a new one every
            // frame.
            tracking.aim_jump_again(frame.channel_id, place->y);
        }
        // Corrections wait until the glide has settled, so the two do not move the view at once.
        out.apply_correction = !settling;
        // The jump lives on past settling for its highlight, and repaints keep the fade moving
        // until it is cleared.
        if (frame.now - jump->arrived_at >= kJumpHighlightSeconds) tracking.clear_jump_target(frame.channel_id);
        else out.repaint = true;
        return;
    }
    out.apply_correction = false;
    // Not laid out yet: the jump stays pending and its highlight time has not begun.
    if (!place) return;
    out.glide_to = centred_on(*place, frame.visible_height);
    out.repaint = true;
    tracking.mark_jump_arrived(frame.channel_id, frame.now, place->y);
}

// Returns whether a restore for this channel was in the frame.
bool follow_restore(ScrollTracking& tracking, const ScrollFrame& frame, ScrollFollowUp& out) {
    auto& restore = tracking.restore();
    if (!restore || restore->channel_id != frame.channel_id) return false;
    const MessageList& list = frame.list;
    // Cached messages are not the channel's: a place among them is not yet a place to go back to.
    const bool target_loaded = !list.from_cache && holds_message(list, restore->message_id);
    // When the message is loaded but has no place yet, neither branch runs and the restore waits
    // for a later frame.
    if (frame.outcome.target && target_loaded) {
        const float top = frame.outcome.target->y + restore->offset;
        out.offset_to = std::max(0.0f, top);
        out.log = fmt::format("nav: {} back at {} (view top {} -> {})", frame.channel_id.get(),
                              restore->message_id.get(), frame.visible_top, top);
        restore.reset();
    } else if (!target_loaded && list.loaded && !list.loading && !list.from_cache) {
        // Paging back makes sense only while the message is older than the first loaded one. The
        // attempt count bounds it, so a deleted message cannot make it load the whole history.
        if (restore->attempts < kMaxRestorePages && list.has_more && !list.messages.empty() &&
            restore->message_id < list.messages.front().id) {
            out.load_older = true;
            ++restore->attempts;
        } else {
            out.log = fmt::format("nav: gave up putting {} back at {} ({} loaded, more: {}, attempts {})",
                                  frame.channel_id.get(), restore->message_id.get(), list.messages.size(),
                                  list.has_more, restore->attempts);
            restore.reset();
        }
    }
    // True even when the restore has just ended: this frame was still drawn at the old position,
    // which must not be saved over the wanted one.
    return true;
}

void save_position(ScrollTracking& tracking, const ScrollFrame& frame) {
    // Positions during a jump, from cached messages or before the list has settled are not places
    // the reader chose, so the earlier saved one is left alone.
    if (tracking.jump_target(frame.channel_id) || !frame.list.loaded || frame.list.from_cache || !frame.settled) return;
    if (frame.outcome.at_bottom || frame.following_end || !frame.anchor) {
        tracking.forget_saved(frame.channel_id);
        return;
    }
    // The offset is how far the view's top lies below the anchor's: 940 with the anchor at 900
    // saves 40. If the anchor is later at 1500, follow_restore goes to 1540, whatever was loaded
    // above it.
    const SavedScroll now{frame.anchor->id, frame.visible_top - frame.anchor->y};
    const auto before = tracking.saved(frame.channel_id);
    // Movement of up to one pixel on the same anchor is not worth a new save.
    if (!before || before->message_id != now.message_id || std::abs(before->offset - now.offset) > 1.0f)
        tracking.save(frame.channel_id, now);
}

}  // namespace

ScrollFollowUp follow_up(ScrollTracking& tracking, const ScrollFrame& frame) {
    ScrollFollowUp out;
    tracking.set_at_bottom(frame.channel_id, frame.outcome.at_bottom);
    // Runs before the save, so a jump whose highlight ends in this frame no longer blocks it.
    follow_jump(tracking, frame, out);
    if (!follow_restore(tracking, frame, out)) save_position(tracking, frame);
    return out;
}

}  // namespace kestrava::chat
