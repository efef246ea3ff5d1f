#include "switcher/forward.hpp"

namespace kestrava::switcher {

namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

std::vector<discord::model::MessageSend> forward_sends(const ForwardRequest& request,
                                                       const std::function<std::string()>& new_nonce,
                                                       const BeforeSend& before_send) {
    std::vector<discord::model::MessageSend> sends;
    discord::model::MessageSend first;
    first.channel_id = request.destination;
    first.nonce = new_nonce();
    if (request.share_text) {
        first.content = *request.share_text;
    } else {
        first.message_reference = discord::model::OutgoingReference{.type = discord::model::ReferenceType::forward,
                                                                    .message_id = request.source.message,
                                                                    .channel_id = request.source.channel,
                                                                    .guild_id = request.source.guild};
    }
    sends.push_back(std::move(first));

    const std::string_view comment = trimmed(request.comment);
    if (comment.empty()) return sends;
    discord::model::MessageSend note;
    note.channel_id = request.destination;
    note.content = std::string(comment);
    note.nonce = new_nonce();
    if (!before_send || before_send(note)) sends.push_back(std::move(note));
    return sends;
}

}  // namespace kestrava::switcher
