/*
 * Reduces a message and the user's rights to plain flags, then builds the menu as an ordered list
 * of entries from those flags alone. The deleted flag leaves the first step false, so a caller
 * that keeps deleted messages sets it before the second.
 */
#include "chat/message_menu_entries.hpp"

namespace kestrava::chat {

using Entry = MessageMenuEntry;
using Code = MessageMenuCode;

namespace {

// The entry stores views of the label and icon, so both must outlive it; the calls below pass
// literals.
Entry item(Code code, std::string_view label, std::string_view icon, bool danger = false) {
    return {Entry::Kind::item, code, label, icon, danger};
}
// The code is a filler here, so a reader of the entry must check its kind first.
Entry separator() { return {Entry::Kind::separator, Code::copy_text, {}, {}, false}; }

}  // namespace

MessageMenuInputs message_menu_inputs(const discord::model::Message& message, bool own, bool may_react, bool may_pin,
                                      bool may_manage) {
    const bool forward = message.message_reference &&
                         message.message_reference->type == discord::model::ReferenceType::forward &&
                         !message.message_snapshots.empty();
    return {.sent = !message.pending && !message.failed,
            .may_react = may_react,
            .own = own,
            .may_pin = may_pin,
            .may_manage = may_manage,
            .failed = message.failed,
            .deleted = false,
            .pinned = message.pinned,
            .has_reactions = !message.reactions.empty(),
            .editable_kind = (message.type == 0 || message.type == 19) && !forward && !message.poll};
}

std::vector<MessageMenuEntry> message_menu_entries(const MessageMenuInputs& in) {
    std::vector<Entry> out;
    // Deletion overrides the sent flag: a deleted message keeps Copy Text and, if it has
    // reactions, View Reactions.
    const bool sent = in.sent && !in.deleted;
    if (sent && in.may_react) {
        out.push_back({Entry::Kind::quick_reactions, Code::quick_reaction, {}, {}, false});
        out.push_back(item(Code::add_reaction, "Add Reaction", "\uE76E"));
        out.push_back(separator());
    }
    if (sent) {
        if (in.own && in.editable_kind) out.push_back(item(Code::edit, "Edit Message", "\uE70F"));
        out.push_back(item(Code::reply, "Reply", "\uE7A7"));
        out.push_back(item(Code::forward, "Forward", "\uE7A6"));
        out.push_back(separator());
    }
    out.push_back(item(Code::copy_text, "Copy Text", "\uE8C8"));
    if (in.has_reactions) out.push_back(item(Code::view_reactions, "View Reactions", "\uE76E"));
    if (sent) {
        if (in.may_pin) out.push_back(item(Code::pin, in.pinned ? "Unpin Message" : "Pin Message", "\uE718"));
        out.push_back(item(Code::mark_unread, "Mark Unread", "\U000F1006"));
        out.push_back(item(Code::copy_link, "Copy Message Link", "\uE71B"));
        out.push_back(item(Code::speak, "Speak Message", "\uE767"));
    }
    // An own message can be deleted while pending or failed, but the right to manage counts once
    // it is sent. An own pending message without reactions thus gets Copy Text, a separator and
    // Delete Message.
    if (!in.deleted && (in.own || in.failed || (sent && in.may_manage))) {
        out.push_back(separator());
        out.push_back(item(Code::delete_message, "Delete Message", "\uE74D", true));
    }
    return out;
}

}  // namespace kestrava::chat
