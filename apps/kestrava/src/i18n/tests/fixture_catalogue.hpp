#pragma once
// A catalogue made by the catalogue builder from keys and translations given
// in the test, with its packs kept alive beside it.

#include <memory>

#include "catalogue_builder/catalogue.hpp"
#include "i18n/catalogue.hpp"

namespace i18n_test {

struct FixtureCatalogue {
    std::vector<std::uint64_t> hashes;
    std::array<std::vector<unsigned char>, kestrava::i18n::kLanguageCount> packs;
    std::unique_ptr<kestrava::i18n::Catalogue> catalogue;

    // `edit` may change the inflated packs before they are compressed.
    template <class Edit = std::nullptr_t>
    static FixtureCatalogue make(const std::set<std::string>& keys,
                                 const std::map<std::string, catalogue_builder::Translations, std::less<>>& translations,
                                 Edit edit = nullptr) {
        auto built = catalogue_builder::build_catalogue(keys, translations).value();
        if constexpr (!std::is_same_v<Edit, std::nullptr_t>) edit(built.packs);
        FixtureCatalogue out;
        out.hashes = built.hashes;
        kestrava::i18n::CatalogueData data;
        data.hashes = out.hashes;
        for (std::size_t i = 0; i < built.packs.size(); ++i) {
            out.packs[i] = catalogue_builder::raw_deflate(built.packs[i]);
            data.packs[i] = out.packs[i];
        }
        out.catalogue = std::make_unique<kestrava::i18n::Catalogue>(data);
        return out;
    }
};

inline std::size_t language(std::string_view code) {
    for (std::size_t i = 0; i < kestrava::i18n::kLanguageCodes.size(); ++i)
        if (kestrava::i18n::kLanguageCodes[i] == code) return i;
    throw std::invalid_argument("no such language");
}

}  // namespace i18n_test
