#include <gtest/gtest.h>

#include "i18n/i18n.hpp"
#include "i18n/sentence_pieces.hpp"

namespace kestrava::i18n {
namespace {

TEST(SentencePieces, SlotsSplitAtNamedPlaceholdersOnly) {
    using Slots = std::vector<SentenceSlot>;
    EXPECT_EQ(sentence_slots("{name} pinned {message}."),
              (Slots{{"name", true}, {" pinned ", false}, {"message", true}, {".", false}}));
    EXPECT_EQ(sentence_slots("a {} b {not a name} {x"), (Slots{{"a {} b {not a name} {x", false}}));
    EXPECT_TRUE(sentence_slots("").empty());
}

// The translation decides where the bold value goes; plain values are filled in.
TEST(SentencePieces, BoldValuesWhereTheLanguagePutsThem) {
    struct English {
        ~English() { set_language("en-US"); }
    } back_to_english;
    using Pieces = std::vector<SentencePiece>;
    EXPECT_EQ(sentence_pieces(marked("{names} and {n} others"), {{"names", "A, B", true}, {"n", "3"}}),
              (Pieces{{"A, B", true}, {" and 3 others", false}}));
    set_language("pt-BR");
    EXPECT_EQ(sentence_pieces(marked("Replying to {name}"), {{"name", "Ana", true}}),
              (Pieces{{"Respondendo a ", false}, {"Ana", true}}));
    set_language("ko");
    EXPECT_EQ(sentence_pieces(marked("{names} and {n} others"), {{"names", "A, B", true}, {"n", "3"}}),
              (Pieces{{"A, B", true}, {" 외 3명", false}}));
    EXPECT_EQ(sentence_pieces(marked("Replying to {name}"), {{"name", "{n}", true}}),
              (Pieces{{"답장 대상: ", false}, {"{n}", true}}))
        << "a name that looks like a placeholder stays the name";
}

}  // namespace
}  // namespace kestrava::i18n
