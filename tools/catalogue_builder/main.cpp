// catalogue_builder --out <file.cpp> --translations <folder> <source root>...
// catalogue_builder --missing <language> --translations <folder> <source root>...
//   lists the keys the code uses that the language's file does not translate.
// A language file that lacks keys is warned about; one that complete.txt in
// the translations folder names fails the build, and so does a counted text
// without the plural forms its language's rule needs (check_plurals).
// Building the catalogue fails while a call that shows text is given a bare
// English literal (shown_literals.hpp); each is named with its file and line.
#include <fmt/format.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "catalogue.hpp"
#include "key_scanner.hpp"
#include "shown_literals.hpp"

namespace {

// Rewrites the file only when its contents change, so an unchanged catalogue relinks nothing.
bool write_if_changed(const std::filesystem::path& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream old;
    if (in) old << in.rdbuf();
    if (in && old.str() == text) return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out_path, translations;
    std::string missing_in;
    std::vector<std::filesystem::path> roots;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--out" && i + 1 < argc) out_path = argv[++i];
        else if (arg == "--translations" && i + 1 < argc) translations = argv[++i];
        else if (arg == "--missing" && i + 1 < argc) missing_in = argv[++i];
        else roots.emplace_back(arg);
    }
    if ((out_path.empty() && missing_in.empty()) || translations.empty() || roots.empty()) {
        std::cerr << "usage: catalogue_builder (--out <file.cpp> | --missing <language>) --translations <folder> "
                     "<source root>...\n";
        return 2;
    }
    if (!out_path.empty()) {
        const auto bare = catalogue_builder::shown_literals_in_tree(roots);
        for (const auto& found : bare)
            std::cerr << fmt::format("{}:{}: error: {} is shown by {}() without the catalogue (pass it through "
                                     "i18n::tr, or i18n::verbatim when it reads the same in every language)\n",
                                     found.file, found.line, found.text, found.call);
        if (!bare.empty()) return 1;
    }
    const auto keys = catalogue_builder::keys_in_tree(roots);
    const auto by_language = catalogue_builder::read_translation_folder(translations);
    if (!by_language) {
        std::cerr << "catalogue_builder: " << by_language.error() << "\n";
        return 1;
    }
    if (!missing_in.empty()) {
        const auto language = by_language->find(missing_in);
        for (const auto& key : keys)
            if (language == by_language->end() || !language->second.contains(key)) std::cout << key << "\n";
        return 0;
    }
    const auto catalogue = catalogue_builder::build_catalogue(keys, *by_language);
    if (!catalogue) {
        std::cerr << "catalogue_builder: " << catalogue.error() << "\n";
        return 1;
    }
    for (const auto& unused : catalogue->unused_keys)
        std::cerr << "catalogue_builder: warning: no code uses " << unused << "\n";
    const auto coverage =
        catalogue_builder::check_coverage(keys, *by_language, catalogue_builder::complete_languages(translations));
    for (const auto& warning : coverage.warnings) std::cerr << "catalogue_builder: warning: " << warning << "\n";
    for (const auto& error : coverage.errors) std::cerr << "catalogue_builder: error: " << error << "\n";
    const auto plurals = catalogue_builder::check_plurals(keys, *by_language, catalogue_builder::count_units(translations));
    for (const auto& error : plurals) std::cerr << "catalogue_builder: error: " << error << "\n";
    if (!coverage.errors.empty() || !plurals.empty()) return 1;
    if (!write_if_changed(out_path, catalogue_builder::catalogue_source(*catalogue))) {
        std::cerr << "catalogue_builder: cannot write " << out_path << "\n";
        return 1;
    }
    return 0;
}
