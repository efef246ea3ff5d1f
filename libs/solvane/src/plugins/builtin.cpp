/*
 * Builds the plugin set in one function: each object is created here, held by a unique_ptr to the
 * Plugin base, and the whole vector is handed to the caller. Some types are constructed directly,
 * while others come from make_ functions.
 */
#include "solvane/src/plugins/builtin.hpp"

#include "solvane/src/plugins/interface_plugins.hpp"
#include "solvane/src/plugins/message_logger.hpp"
#include "solvane/src/plugins/quiet.hpp"
#include "solvane/src/plugins/text_plugins.hpp"
#include "solvane/src/plugins/ui_plugins.hpp"
#include "solvane/src/plugins/web_lookup.hpp"

namespace solvane::plugins {

// Each call builds a fresh set of objects, and the returned vector is their sole owner. The
// sequence of the push_back calls is itself the fixed order, so a line moved here moves that
// plugin everywhere.
std::vector<std::unique_ptr<Plugin>> builtin() {
    std::vector<std::unique_ptr<Plugin>> list;
    // 22 matches the push_back calls below; a different number would change allocation, not the
    // result.
    list.reserve(22);
    list.push_back(std::make_unique<message_logger::MessageLogger>());
    list.push_back(make_clear_urls());
    list.push_back(std::make_unique<message_select::MessageSelect>());
    list.push_back(std::make_unique<silent_typing::SilentTyping>());
    list.push_back(std::make_unique<no_reply_mention::NoReplyMention>());
    list.push_back(make_text_replace());
    list.push_back(make_send_timestamps());
    list.push_back(std::make_unique<member_count::MemberCount>());
    list.push_back(std::make_unique<platform_indicators::PlatformIndicators>());
    list.push_back(make_anonymise_file_names());
    list.push_back(make_unindent());
    list.push_back(std::make_unique<reverse_image_search::ReverseImageSearch>());
    list.push_back(std::make_unique<translate::Translate>());
    list.push_back(std::make_unique<SilentMessageToggle>());
    list.push_back(std::make_unique<ReadAllNotificationsButton>());
    list.push_back(std::make_unique<ui_plugins::ShowMeYourName>());
    list.push_back(std::make_unique<ui_plugins::TypingIndicator>());
    list.push_back(std::make_unique<ui_plugins::CallTimer>());
    list.push_back(std::make_unique<AlwaysTrust>());
    list.push_back(std::make_unique<no_blocked_messages::NoBlockedMessages>());
    list.push_back(std::make_unique<BetterNsfwTag>());
    list.push_back(std::make_unique<GameActivityToggle>());
    return list;
}

}  // namespace solvane::plugins
