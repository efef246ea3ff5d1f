/*
 * Adds two message actions that open a web page: one translates the message's text, the other
 * searches for its picture. For both, message_actions decides from the message whether the entry
 * is offered, and run_message_action builds the address from the message and the plugin's
 * settings. The result is an ActionText holding the address. A foreign id, or a message with
 * nothing to use, gives no result.
 */
#include "solvane/src/plugins/web_lookup.hpp"

#include <algorithm>

#include "discord/model/attachment.hpp"
#include "solvane/src/plugins/catalogue_info.hpp"
#include "solvane/src/text_keys.hpp"
#include "util/ascii.hpp"
#include "util/utf8.hpp"

namespace solvane::plugins {

using discord::model::Message;
using namespace settings;

namespace {

std::string web_form_encode(std::string_view text) { return discord::model::ReactionEmoji::form_encode(text); }

}  // namespace

namespace translate {

namespace {

// The code goes into the address without encoding, so just letters and hyphens pass, at most 8
// characters. " FR " gives "fr"; an empty setting or "fr&x" gives "en".
std::string target_language(const PluginSettings& settings) {
    const auto text = settings.text("target");
    const auto code = util::lower_ascii(util::trim_white_space(text));
    const bool usable = !code.empty() && code.size() <= 8 &&
                        std::ranges::all_of(code, [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
    return usable ? code : "en";
}

}  // namespace

std::optional<std::string> translate_url(const PluginSettings& settings, const Message& message) {
    if (util::trim_white_space(message.content).empty()) return std::nullopt;
    // The text is cut before it is encoded, so the limit can't split an escape sequence. The
    // encoded address can be much longer than 4000.
    return std::string(web_hosts::kTranslatePage) + "/?sl=auto&tl=" + target_language(settings) +
           "&op=translate&text=" + web_form_encode(util::utf8_prefix(message.content, 4000));
}

PluginInfo Translate::info() const {
    return ported("Translate", i18n::marked("Adds \"Translate\" to the menu of messages with text: it opens the text "
                                            "in Google Translate, in your language."));
}

Schema Translate::settings() const {
    return {{TextSetting{.multiline = false, .default_value = "", .placeholder = "en"}, "target",
             i18n::marked("Translate into"), i18n::marked("A language code, like en, fr, es, de, ar or ja.")}};
}

// Makes the same blank test as translate_url, so the entry isn't offered for a message that would
// give no address.
std::vector<MessageAction> Translate::message_actions(const Context&, const Message& message) {
    if (util::trim_white_space(message.content).empty()) return {};
    return {{.label = i18n::marked("Translate"), .id = "translate"}};
}

std::optional<ActionResult> Translate::run_message_action(const Context& context, std::string_view id,
                                                          Message& message) {
    if (id != "translate") return std::nullopt;
    auto url = translate_url(context.entry.settings, message);
    if (!url) return std::nullopt;
    return ActionText{std::move(*url)};
}

}  // namespace translate

namespace reverse_image_search {

// An unknown key, such as one saved for an engine no longer in the table, gets the first page. The
// reference is to a constant table and stays valid for the whole run.
const Engine& engine(std::string_view key) {
    for (const auto& page : web_hosts::kSearchPages)
        if (page.key == key) return page;
    return web_hosts::kSearchPages.front();
}

// The first image attachment wins over embeds, and in an embed the full image wins over the
// thumbnail. An embed with neither is passed over.
std::optional<std::string> image_url(const Message& message) {
    std::string_view candidate;
    bool found = false;
    for (const auto& attachment : message.attachments) {
        if (!attachment.is_image()) continue;
        candidate = attachment.url;
        found = true;
        break;
    }
    if (!found) {
        for (const auto& embed : message.embeds) {
            const auto& media = embed.image ? embed.image : embed.thumbnail;
            if (!media) continue;
            candidate = media->url;
            found = true;
            break;
        }
    }
    // Tests the one candidate chosen above; when it isn't an https address the result is nothing,
    // and later pictures aren't tried.
    if (!found || !candidate.starts_with("https://")) return std::nullopt;
    return std::string(candidate);
}

PluginInfo ReverseImageSearch::info() const {
    return ported("ReverseImageSearch",
                  i18n::marked("Adds \"Reverse Image Search\" to the menu of messages with a picture: it opens the "
                               "picture in Google Lens, Yandex, TinEye and others."));
}

Schema ReverseImageSearch::settings() const {
    ChoiceSetting choice{.default_value = "google", .options = {}};
    // The choices come from the table that engine() searches, so each key offered here finds its
    // page. The default must stay one of those keys.
    for (const auto& page : web_hosts::kSearchPages) choice.options.push_back({page.key, page.label});
    return {{std::move(choice), "engine", i18n::marked("Search engine"), i18n::marked("Where the picture is searched.")}};
}

std::vector<MessageAction> ReverseImageSearch::message_actions(const Context& context, const Message& message) {
    if (!image_url(message)) return {};
    constexpr std::string_view key = i18n::marked("Reverse Image Search ({value})");
    const std::string label(engine(context.entry.settings.text("engine")).label);
    // The label is given twice: as finished English text, and as a key with its {value} apart, so
    // a translation can place the engine's name. With "yandex" chosen the text reads "Reverse
    // Image Search (Yandex)".
    return {{.label = "Reverse Image Search (" + label + ")",
             .id = "search",
             .danger = false,
             .label_key = key,
             .value = label}};
}

std::optional<ActionResult> ReverseImageSearch::run_message_action(const Context& context, std::string_view id,
                                                                   Message& message) {
    if (id != "search") return std::nullopt;
    // Looks for the picture again instead of keeping it from message_actions, so the address
    // follows the message as it is now.
    const auto url = image_url(message);
    if (!url) return std::nullopt;
    // Each prefix ends where the picture's address belongs. That address is encoded because a "&"
    // in its own query would otherwise begin a new parameter of the search page.
    return ActionText{std::string(engine(context.entry.settings.text("engine")).prefix) + web_form_encode(*url)};
}

}  // namespace reverse_image_search

}  // namespace solvane::plugins
