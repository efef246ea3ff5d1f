/*
 * Decides, without drawing or changing the store, what the composer's keys mean and whether its
 * text may go out. submit_text relies on prepare_send, which checks the text with send_length and
 * message_limit before encoding it, and clears the text only on success.
 */
#include "chat/composer_rules.hpp"

#include "chat/mention_encoding.hpp"
#include "util/utf8.hpp"

namespace kestrava::chat {

// utf8_next moves the index on by one character. "a" followed by an emoji above 0xFFFF counts 1 +
// 2 = 3.
std::size_t utf16_units(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t at = 0; at < text.size();) units += util::utf8_next(text, at) > 0xFFFF ? 2 : 1;
    return units;
}

std::size_t send_length(std::string_view text) { return utf16_units(util::trim_white_space(text)); }

std::size_t message_limit(const Store& store) {
    return store.me && store.me->premium_type == 2 ? kPremiumMessageLimit : kMessageLimit;
}

ComposerCommand composer_command(const ComposerKeys& keys, bool editing, bool text_empty) {
    // Escape is tested before Enter, and Enter before Up, so one command comes out even when
    // several are pressed.
    if (keys.escape) return editing ? ComposerCommand::cancel_edit : ComposerCommand::mark_read;
    if (keys.enter) {
        if (keys.shift) return ComposerCommand::line_break;
        return editing ? ComposerCommand::save_edit : ComposerCommand::send;
    }
    if (keys.up && !editing && text_empty) return ComposerCommand::start_edit;
    return ComposerCommand::none;
}

const discord::model::Message* newest_own_editable(const Store& store, discord::model::Id channel_id) {
    if (!store.me) return nullptr;
    const auto list = store.messages.find(channel_id);
    if (list == store.messages.end()) return nullptr;
    // Walks from the back, where the newest messages are, and stops at the first that qualifies.
    for (auto message = list->second.messages.rbegin(); message != list->second.messages.rend(); ++message) {
        if (message->author.id != store.me->id || message->pending || message->failed || message->deleted) continue;
        if (message->type != 0 && message->type != 19) continue;
        if (message->poll) continue;
        // Both signs are needed: a forward reference without a snapshot does not rule the message
        // out.
        const bool forward = message->message_reference && discord::model::is_forward(message->message_reference->type) &&
                             !message->message_snapshots.empty();
        if (!forward) return &*message;
    }
    return nullptr;
}

std::expected<std::string, SendRefusal> prepare_send(const Store& store, discord::model::Id channel_id,
                                                     std::string_view text) {
    if (util::trim_white_space(text).empty()) return std::unexpected(SendRefusal::empty);
    // Measured on the typed text, before mentions are encoded. The limit itself passes: at 2000, a
    // length of 2000 goes and 2001 is refused.
    if (send_length(text) > message_limit(store)) return std::unexpected(SendRefusal::too_long);
    // The pending copy needs its author, or it shows as nobody's.
    if (!store.me) return std::unexpected(SendRefusal::not_signed_in);
    return encode_mentions(store, text, channel_id);
}

Submission submit_text(const Store& store, discord::model::Id channel_id, std::string& text) {
    auto ready = prepare_send(store, channel_id, text);
    // Returns before the clear, leaving the caller's text as it was.
    if (!ready) return {std::nullopt, ready.error()};
    text.clear();
    return {std::move(*ready), std::nullopt};
}

}  // namespace kestrava::chat
