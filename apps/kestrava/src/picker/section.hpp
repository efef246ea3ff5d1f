#pragma once
// A picker section (a header and its items) and the icon of a section or rail row.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrava::ui::expression {

struct FrequentGlyph {
    bool operator==(const FrequentGlyph&) const = default;
};
struct SecondGlyph {
    bool operator==(const SecondGlyph&) const = default;
};
struct ServerIcon {
    std::string uri;
    bool operator==(const ServerIcon&) const = default;
};
struct Acronym {
    std::string text;
    bool operator==(const Acronym&) const = default;
};
struct Image {
    std::string uri;
    bool operator==(const Image&) const = default;
};
using SectionIcon = std::variant<FrequentGlyph, SecondGlyph, ServerIcon, Acronym, Image>;

// A server's icon at size 64, or its acronym when it has no icon hash.
SectionIcon server_section_icon(std::uint64_t server, std::string_view name, const std::optional<std::string>& icon_hash);

template <class Item>
struct Section;

// A built section list kept with the fingerprint of its inputs; rebuilt only
// when the fingerprint changes, shared by reference with the frame.
template <class Item>
class SectionCache {
public:
    using List = std::shared_ptr<const std::vector<Section<Item>>>;
    template <class Build>
    List get(std::uint64_t fingerprint, Build&& build) {
        if (!list_ || fingerprint != fingerprint_) {
            list_ = std::make_shared<const std::vector<Section<Item>>>(build());
            fingerprint_ = fingerprint;
        }
        return list_;
    }
    // The close sequence drops the list.
    void clear() { list_.reset(); }

private:
    List list_;
    std::uint64_t fingerprint_ = 0;
};

template <class Item>
struct Section {
    std::optional<std::uint64_t> owner;
    SectionIcon icon;
    std::string title;
    std::vector<Item> items;
    std::uint64_t key = 0;
    bool locked = false;
};

}  // namespace kestrava::ui::expression
