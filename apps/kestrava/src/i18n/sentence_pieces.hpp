#pragma once
// A translated sentence cut at its bold values, so that each language orders
// its words and a name keeps its own font wherever the sentence puts it.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrava::i18n {

struct SentenceValue {
    std::string_view name;
    std::string text;
    bool bold = false;
};

struct SentencePiece {
    std::string text;
    bool bold = false;
    friend bool operator==(const SentencePiece&, const SentencePiece&) = default;
};

// A translated sentence cut at its placeholders: plain text, and each
// "{name}" as a piece of its own (placeholder set, text the name).
struct SentenceSlot {
    std::string text;
    bool placeholder = false;
    friend bool operator==(const SentenceSlot&, const SentenceSlot&) = default;
};
std::vector<SentenceSlot> sentence_slots(std::string_view sentence);

// The key translated with its plain values filled in (a plural form chosen by
// its count), then cut at its bold values: each its own piece (even when
// empty), the plain text between them joined; no empty plain piece.
std::vector<SentencePiece> sentence_pieces(std::string_view key, std::span<const SentenceValue> values);
inline std::vector<SentencePiece> sentence_pieces(std::string_view key, std::initializer_list<SentenceValue> values) {
    return sentence_pieces(key, std::span<const SentenceValue>(values.begin(), values.size()));
}

}  // namespace kestrava::i18n
