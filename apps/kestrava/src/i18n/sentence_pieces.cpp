#include "i18n/sentence_pieces.hpp"

#include <algorithm>

#include "i18n/catalogue.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::i18n {

std::vector<SentenceSlot> sentence_slots(std::string_view sentence) {
    std::vector<SentenceSlot> out;
    const auto add_plain = [&](std::string_view text) {
        if (text.empty()) return;
        if (!out.empty() && !out.back().placeholder) out.back().text += text;
        else out.push_back({std::string(text), false});
    };
    std::size_t at = 0;
    while (at < sentence.size()) {
        const std::size_t open = sentence.find('{', at);
        const std::size_t close = open == std::string_view::npos ? open : sentence.find('}', open);
        if (close == std::string_view::npos) break;
        const std::string_view name = sentence.substr(open + 1, close - open - 1);
        const bool named = !name.empty() && std::ranges::all_of(name, [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        });
        if (!named) {
            add_plain(sentence.substr(at, open + 1 - at));
            at = open + 1;
            continue;
        }
        add_plain(sentence.substr(at, open - at));
        out.push_back({std::string(name), true});
        at = close + 1;
    }
    add_plain(sentence.substr(std::min(at, sentence.size())));
    return out;
}

std::vector<SentencePiece> sentence_pieces(std::string_view key, std::span<const SentenceValue> values) {
    // The values choose the plural form; a bold one then stays a placeholder
    // in the text, to be cut out as a piece of its own.
    std::vector<Arg> chosen_by, args;
    for (const auto& value : values) {
        chosen_by.emplace_back(value.name, value.text);
        args.emplace_back(value.name, value.bold ? "{" + std::string(value.name) + "}" : value.text);
    }
    const std::string_view pattern = translation_template(builtin_catalogue(), current_language(), key, chosen_by);
    std::vector<SentencePiece> out;
    const auto add = [&](std::string text, bool bold) {
        if (text.empty() && !bold) return;
        if (!bold && !out.empty() && !out.back().bold) out.back().text += text;
        else out.push_back({std::move(text), bold});
    };
    for (auto& slot : sentence_slots(fill_placeholders(pattern, args))) {
        const auto bold = std::ranges::find_if(values, [&](const SentenceValue& v) { return v.bold && v.name == slot.text; });
        if (slot.placeholder && bold != values.end()) add(bold->text, true);
        else add(slot.placeholder ? "{" + slot.text + "}" : std::move(slot.text), false);
    }
    return out;
}

}  // namespace kestrava::i18n
