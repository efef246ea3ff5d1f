#include "demo/message_filters.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "demo/state.hpp"

namespace kestrava::demo {

namespace {

const boost::json::string* content_of(const boost::json::value& message) {
    const auto* object = message.if_object();
    if (!object) return nullptr;
    const auto* content = object->if_contains("content");
    return content ? content->if_string() : nullptr;
}

}  // namespace

std::string lower_case(std::string_view text) {
    auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    std::string lowered;
    unicode.toLower(icu::Locale::getRoot()).toUTF8String(lowered);
    return lowered;
}

bool matches_search(std::string_view lowered_query, const boost::json::value& message) {
    const auto* content = content_of(message);
    if (!content) return false;
    return lower_case(*content).find(lowered_query) != std::string::npos;
}

bool mentions_me(const boost::json::value& message) {
    const auto* content = content_of(message);
    if (!content) return false;
    const std::string_view text = *content;
    return text.find("<@1000>") != std::string_view::npos || text.find("@everyone") != std::string_view::npos ||
           text.find("@here") != std::string_view::npos;
}

std::vector<boost::json::value> find_remembered(DemoState& state,
                                                const std::function<bool(const boost::json::value&)>& accept) {
    auto found = state.messages.with([&](MessageStore& messages) {
        std::vector<boost::json::value> accepted;
        for (const auto& [id, message] : messages) {
            if (accept(message)) accepted.push_back(message);
        }
        return accepted;
    });
    return found ? std::move(*found) : std::vector<boost::json::value>{};
}

boost::json::array keep_mentions(boost::json::array messages) {
    boost::json::array kept;
    for (auto& message : messages) {
        if (mentions_me(message)) kept.push_back(std::move(message));
    }
    return kept;
}

std::optional<discord::model::Message> to_message(const boost::json::value& message) {
    discord::model::ReadResult<discord::model::Message> read;
    if (const auto* object = message.if_object()) {
        read = discord::model::Message::visit_value_object_ref(*object);
    } else if (const auto* array = message.if_array()) {
        read = discord::model::Message::visit_value_array_ref(*array);
    } else {
        return std::nullopt;
    }
    if (!read) return std::nullopt;
    return std::move(*read);
}

std::vector<discord::model::Message> to_messages(const boost::json::array& messages) {
    std::vector<discord::model::Message> records;
    records.reserve(messages.size());
    for (const auto& message : messages) {
        if (auto record = to_message(message)) records.push_back(std::move(*record));
    }
    return records;
}

std::optional<boost::json::value> request_nickname(std::optional<boost::json::value> body) {
    if (!body) return std::nullopt;
    if (const auto* object = body->if_object()) {
        if (const auto* nickname = object->if_contains("nickname")) return *nickname;
    }
    return boost::json::value(nullptr);
}

}  // namespace kestrava::demo
