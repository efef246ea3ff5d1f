#pragma once
// The demo's search and mentions inbox, answered from the sample world, and
// the features only the service can supply (GIFs, quests, the shop), refused
// with texts that say why.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include "backend/command.hpp"
#include "backend/event_sink.hpp"
#include "discord/model/message.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::demo {

class DemoState;

inline constexpr std::size_t kResultLimit = 25;
// The sample channel whose generated history feeds the mentions inbox.
inline constexpr std::uint64_t kMentionsChannel = 12;

inline constexpr std::string_view kGifsRefusal =
    i18n::marked("GIFs come from Discord, so they need a real account (this is the demo).");
inline constexpr std::string_view kQuestsRefusal =
    i18n::marked("Quests come from Discord, so they need a real account (this is the demo).");
inline constexpr std::string_view kShopRefusal =
    i18n::marked("The Shop comes from Discord, so it needs a real account (this is the demo).");

// The remembered messages whose content holds `content` regardless of case,
// from every channel, newest first, at most kResultLimit.
std::vector<discord::model::Message> search_remembered(DemoState& state, std::string_view content);

// Channel 12's generated messages and the remembered ones that mention the
// demo account, @everyone or @here: newest first, each id once, at most
// kResultLimit.
std::vector<discord::model::Message> mention_messages(DemoState& state);
// The same from its two sources: the generated page, of which the mentions
// are kept, and the remembered mentions.
std::vector<discord::model::Message> mentions_from(boost::json::array generated,
                                                   const std::vector<boost::json::value>& remembered);

// Tag 44: SearchResults with the matches and the query text echoed. Only the
// content text is read; every other filter is ignored and there is one page.
void answer_search(DemoState& state, const backend::Command::Search& search, const backend::EventSink& sink);
// Tag 45: MentionsLoaded with mention_messages.
void answer_mentions(DemoState& state, const backend::EventSink& sink);
// Tag 46: GifsLoaded failing with kGifsRefusal, the search text echoed.
void refuse_gifs(std::optional<std::string> query, const backend::EventSink& sink);
// Tags 48 and 49: QuestsLoaded failing with kQuestsRefusal.
void refuse_quests(const backend::EventSink& sink);
// Tag 50: ShopLoaded failing with kShopRefusal.
void refuse_shop(const backend::EventSink& sink);

}  // namespace kestrava::demo
