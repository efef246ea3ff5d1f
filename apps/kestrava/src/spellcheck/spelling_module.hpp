#pragma once
// The seam between the spell checker and its module: Hunspell lives in a
// shared module beside the program (kestrava-spelling.so), loaded with the
// first dictionary, so a start that checks no words maps none of it.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "util/loadable_module.hpp"

namespace kestrava::spellcheck::spelling_module {

inline constexpr std::uint32_t kApiVersion = 1;
inline constexpr const char* kEntryName = "kestrava_spelling_module_api";
inline constexpr const char* kFileName = "kestrava-spelling.so";

// One loaded dictionary; used by one thread at a time.
struct Speller;

struct Api {
    std::uint32_t version = kApiVersion;
    Speller* (*open)(const char* aff_path, const char* dic_path);
    void (*close)(Speller* speller);
    bool (*spell)(Speller* speller, const std::string& word);
    std::vector<std::string> (*suggest)(Speller* speller, const std::string& word);
    // The word counts as spelled right for this speller from now on.
    void (*add)(Speller* speller, const std::string& word);
};

// Where the module is looked for, how it loads, and the module loaded once.
extern const util::loadable_module::Seam<Api> seam;

}  // namespace kestrava::spellcheck::spelling_module
