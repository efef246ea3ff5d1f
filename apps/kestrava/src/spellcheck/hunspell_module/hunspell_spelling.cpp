// The spelling module: Hunspell behind the table of functions the spell
// checker loads (spellcheck/spelling_module.hpp).
#include <hunspell/hunspell.hxx>

#include "spellcheck/spelling_module.hpp"

namespace kestrava::spellcheck::spelling_module {

// What the module's callers hold as a handle: it owns one Hunspell instance, loaded from the two
// files on construction, and lives from `open_speller` until `close_speller`.
struct Speller {
    Speller(const char* aff_path, const char* dic_path) : hunspell(aff_path, dic_path) {}
    Hunspell hunspell;
};

namespace {

Speller* open_speller(const char* aff_path, const char* dic_path) { return new Speller(aff_path, dic_path); }

void close_speller(Speller* speller) { delete speller; }

bool spell_word(Speller* speller, const std::string& word) { return speller->hunspell.spell(word); }

std::vector<std::string> suggest_words(Speller* speller, const std::string& word) {
    return speller->hunspell.suggest(word);
}

// Hunspell keeps an added word in memory only and leaves the dictionary's files alone, so a newly
// opened speller has to be given it again.
void add_word(Speller* speller, const std::string& word) { speller->hunspell.add(word); }

// A constant with static storage, so the pointer handed out stays good while the module is loaded.
constexpr Api kApi{.version = kApiVersion,
                   .open = open_speller,
                   .close = close_speller,
                   .spell = spell_word,
                   .suggest = suggest_words,
                   .add = add_word};

}  // namespace

}  // namespace kestrava::spellcheck::spelling_module

// C linkage keeps the symbol's name unmangled, so it can be looked up by that name.
extern "C" __attribute__((visibility("default"))) const kestrava::spellcheck::spelling_module::Api*
kestrava_spelling_module_api() {
    return &kestrava::spellcheck::spelling_module::kApi;
}
