#include "switcher/forward.hpp"

#include "util/utf8.hpp"

namespace kestrava::switcher {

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

    const std::string_view comment = util::trim_white_space(request.comment);
    if (comment.empty()) return sends;
    discord::model::MessageSend note;
    note.channel_id = request.destination;
    note.content = std::string(comment);
    note.nonce = new_nonce();
    if (!before_send || before_send(note)) sends.push_back(std::move(note));
    return sends;
}

}  // namespace kestrava::switcher
