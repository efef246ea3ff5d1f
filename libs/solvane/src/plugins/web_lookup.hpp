#pragma once
// Translate and ReverseImageSearch: a message menu row that opens a web page
// about the message (its text translated, its first picture searched).

#include <optional>
#include <string>
#include <string_view>

#include "solvane/src/plugin.hpp"
#include "solvane/src/plugins/web_hosts.hpp"

namespace solvane::plugins::translate {

class Translate final : public Plugin {
public:
    PluginInfo info() const override;
    settings::Schema settings() const override;
    std::vector<MessageAction> message_actions(const Context& context, const discord::model::Message& message) override;
    std::optional<ActionResult> run_message_action(const Context& context, std::string_view id,
                                                   discord::model::Message& message) override;
};

// The translation page of the message's text into the "target" language (en
// unless it is 1 to 8 letters or "-"); none for a blank text.
std::optional<std::string> translate_url(const settings::PluginSettings& settings,
                                         const discord::model::Message& message);

}  // namespace solvane::plugins::translate

namespace solvane::plugins::reverse_image_search {

// A search engine: its key, label and address prefix (the image address is appended, encoded).
using Engine = web_hosts::SearchPage;

// The engine of that key (exact), Google Lens for any other text.
const Engine& engine(std::string_view key);

// The first image attachment's address, else the first embed image's or
// thumbnail's; only an https address counts.
std::optional<std::string> image_url(const discord::model::Message& message);

class ReverseImageSearch final : public Plugin {
public:
    PluginInfo info() const override;
    settings::Schema settings() const override;
    std::vector<MessageAction> message_actions(const Context& context, const discord::model::Message& message) override;
    std::optional<ActionResult> run_message_action(const Context& context, std::string_view id,
                                                   discord::model::Message& message) override;
};

}  // namespace solvane::plugins::reverse_image_search
