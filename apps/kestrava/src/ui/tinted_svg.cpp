/*
 * Produces recoloured SVG documents as bytes by three routes, each with its own cache: tint_svg
 * adds a fill to a caller's document, svg_icon_source adds a color attribute to one, and
 * tinted_svg assembles a document from the built-in path table. The caches are keyed by name and
 * colour text, not by the document, so one key must always stand for one source. Nothing is
 * evicted, so memory grows with the number of distinct keys.
 */
#include "ui/tinted_svg.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <unordered_map>

#include "util/utf8.hpp"

namespace kestrava::ui::icons {

namespace {

struct IconPath {
    std::string_view d;
    // With the even-odd rule an inner outline cuts a hole whichever way it is drawn; under SVG's
    // default nonzero rule the drawing direction decides.
    bool even_odd = false;
};
struct Icon {
    std::string_view name;
    std::vector<IconPath> paths;
};

// Our own 24 × 24 line art for the settings sections and search filters.
const std::array<Icon, 24>& builtin_icons() {
    // The array size must follow the rows: too many do not compile, too few leave entries with an
    // empty name. The views point into string literals, so they stay valid for the run.
    static const std::array<Icon, 24> icons = {{
        {"account", {{"M12 12a4 4 0 1 0 0-8 4 4 0 0 0 0 8Zm-8 8a8 6 0 0 1 16 0v1H4Z"}}},
        {"privacy", {{"M12 2 4 5v6c0 5 3.4 9.3 8 11 4.6-1.7 8-6 8-11V5Z"}}},
        {"messaging", {{"M4 4h16v12H8l-4 4Zm3 4v2h10V8Zm0 4v1h7v-1Z", true}, {"M9 18h9l3 3V9h-1v8H9Z"}}},
        {"notifications", {{"M12 22a2.5 2.5 0 0 0 2.5-2.5h-5A2.5 2.5 0 0 0 12 22Zm7-5V11a7 7 0 0 0-5.5-6.8V3h-3v1.2A7 7 0 0 0 5 11v6l-2 2h18Z"}}},
        {"zovar", {{"M3 7h8l-2 3h7a5 5 0 1 1-1 6H4l2-3H2Z"}}},
        {"boost", {{"M12 2 4 7v10l8 5 8-5V7Zm0 4 4 2.5v7L12 18l-4-2.5v-7Z", true}, {"M12 9l2 1.2v3.6L12 15l-2-1.2v-3.6Z"}}},
        {"subscriptions", {{"M3 6h18v2H3Z"}, {"M2 9h20v11H2Zm3 3v5h14v-5Z", true}, {"M5 3h14v2H5Z"}}},
        {"gift", {{"M3 8h18v4H3Zm2 5h14v8H5Z", true}, {"M12 8c-2-4-6-4-6-2s4 2 6 2c2 0 6 0 6-2s-4-2-6 2Z"}}},
        {"billing", {{"M2 5h20v14H2Zm2 4v8h16V9Zm0-2h16V7H4Z", true}}},
        {"voice", {{"M12 2a3 3 0 0 0-3 3v7a3 3 0 0 0 6 0V5a3 3 0 0 0-3-3Z"}, {"M5 11h2a5 5 0 0 0 10 0h2a7 7 0 0 1-6 6.9V21h-2v-3.1A7 7 0 0 1 5 11Z"}}},
        {"appearance", {{"M12 2a10 10 0 1 0 0 20c1 0 1.5-.8 1.5-1.5 0-1.2-1-1.5-1-2.5s.8-1.5 2-1.5H17a5 5 0 0 0 5-5C22 6 17.5 2 12 2Zm-5 11a1.5 1.5 0 1 1 0-3 1.5 1.5 0 0 1 0 3Zm3-4a1.5 1.5 0 1 1 0-3 1.5 1.5 0 0 1 0 3Zm5 0a1.5 1.5 0 1 1 0-3 1.5 1.5 0 0 1 0 3Z", true}}},
        {"accessibility", {{"M12 2a10 10 0 1 0 0 20 10 10 0 0 0 0-20Zm0 3a1.5 1.5 0 1 1 0 3 1.5 1.5 0 0 1 0-3Zm5 5h-3.5v3l1.5 5h-2l-1-4-1 4H9l1.5-5v-3H7V8.5h10Z", true}}},
        {"system", {{"M3 4h18v12H3Zm2 2v8h14V6ZM8 18h8v2H8Z", true}}},
        {"language", {{"M3 5h10v2H9.5c-.6 2.4-1.7 4.4-3.2 6l2.2 2.2-.8 1.8L5 14.4 2.5 17 1 15.6 3.6 13A12 12 0 0 1 2 9h2a10 10 0 0 0 1 2.8A11 11 0 0 0 7.4 7H3Z"}, {"M17 9h2l4 12h-2l-1-3h-4l-1 3h-2Zm1 2.5L16.6 16h2.8Z", true}}},
        {"activity", {{"M6 7h12a4 4 0 0 1 4 4v3a4 4 0 0 1-7 2.6L14 15h-4l-1 1.6A4 4 0 0 1 2 14v-3a4 4 0 0 1 4-4Z"}, {"M7 9v2H5v2h2v2h2v-2h2v-2H9V9Z"}}},
        {"connections", {{"M10.6 13.4a1 1 0 0 0 1.4 0l4-4a3 3 0 0 0-4.2-4.2l-2 2 1.4 1.4 2-2a1 1 0 0 1 1.4 1.4l-4 4a1 1 0 0 0 0 1.4Z"}, {"M13.4 10.6a1 1 0 0 0-1.4 0l-4 4a3 3 0 0 0 4.2 4.2l2-2-1.4-1.4-2 2a1 1 0 0 1-1.4-1.4l4-4a1 1 0 0 0 0-1.4Z"}}},
        {"experimental", {{"M9 2h6v2h-1v5l6 10a2 2 0 0 1-1.7 3H5.7A2 2 0 0 1 4 19l6-10V4H9Zm3 9-3 5h6Z", true}}},
        {"developer", {{"M8.6 16.6 4 12l4.6-4.6L7.2 6 1.2 12l6 6Zm6.8 0L20 12l-4.6-4.6L16.8 6l6 6-6 6Z"}}},
        {"logout", {{"M4 3h9v2H6v14h7v2H4Z"}, {"M9 11h8v2H9Zm0 0", true}, {"M16 7l5 5-5 5-1.4-1.4L18.2 12l-3.6-3.6Z"}}},
        {"search-at", {{"M12 2a10 10 0 1 0 5 18.7l-1-1.7A8 8 0 1 1 20 12v1a2 2 0 0 1-4 0V7h-2v1a5 5 0 1 0 .8 7A4 4 0 0 0 22 13v-1A10 10 0 0 0 12 2Zm0 13a3 3 0 1 1 0-6 3 3 0 0 1 0 6Z"}}},
        {"search-has", {{"M5 3h10l4 4v14H5Zm2 2v14h10V8h-3V5Z"}}},
        {"search-more", {{"M5 10a2 2 0 1 1 0 4 2 2 0 0 1 0-4Zm7 0a2 2 0 1 1 0 4 2 2 0 0 1 0-4Zm7 0a2 2 0 1 1 0 4 2 2 0 0 1 0-4Z"}}},
        {"file-up", {{"M5 2h9l5 5v15H5Zm2 2v16h10V8h-4V4Z", true}, {"M12 9.5l4 4h-3V18h-2v-4.5H8Z"}}},
        {"circle-check", {{"M12 2a10 10 0 1 0 0 20 10 10 0 0 0 0-20Zm0 2a8 8 0 1 1 0 16 8 8 0 0 1 0-16Z", true},
                          {"M10.5 14.2 7.8 11.5l-1.4 1.4 4.1 4.1 7.1-7.1-1.4-1.4Z"}}},
    }};
    return icons;
}

// The lock covers a lookup or a store, not the building in between. Two threads that miss together
// both build the document and the later store wins; bytes handed out earlier live on through their
// shared ownership.
struct Cache {
    std::mutex mutex;
    std::map<std::string, SvgBytes, std::less<>> entries;

    // Null means a miss. std::less<> lets the map compare against the view without building a
    // string.
    SvgBytes find(std::string_view key) {
        std::lock_guard lock(mutex);
        const auto it = entries.find(key);
        return it == entries.end() ? nullptr : it->second;
    }
    void store(std::string key, SvgBytes bytes) {
        std::lock_guard lock(mutex);
        entries.insert_or_assign(std::move(key), std::move(bytes));
    }
};

// Kept apart from icon_cache, so that equal keys from tint_svg and tinted_svg cannot return each
// other's documents.
Cache& tint_cache() {
    static Cache cache;
    return cache;
}
Cache& icon_cache() {
    static Cache cache;
    return cache;
}

SvgBytes as_bytes(const std::string& text) {
    return std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
}

// The document with `attribute="#RRGGBB"` added to its root element, cached by key.
SvgBytes with_root_colour(std::string_view key, std::string_view svg, std::string_view attribute,
                          std::uint32_t colour) {
    // A hit ignores svg and colour: a key that left out the colour would keep returning the first
    // tint.
    if (auto hit = tint_cache().find(key)) return hit;
    std::string text = util::utf8_lossy(std::string(svg), util::Utf8Replacement::per_subpart);
    // Offset 5 is just past the space after the root's name, so the new attribute comes before the
    // existing ones. A root name followed by anything but a space does not match, and that text is
    // cached unchanged.
    if (const auto at = text.find("<svg "); at != std::string::npos)
        text.insert(at + 5, fmt::format("{}=\"#{:06X}\" ", attribute, colour & 0xFFFFFF));
    SvgBytes bytes = as_bytes(text);
    tint_cache().store(std::string(key), bytes);
    return bytes;
}

}  // namespace

SvgBytes tint_svg(std::string_view key, std::string_view svg, std::uint32_t colour) {
    return with_root_colour(key, svg, "fill", colour);
}

// "{name}-{rrggbb}"; short names stay in the string's own buffer.
std::string icon_key(std::string_view name, std::uint32_t rgb) {
    // The length is the name, a dash and six digits. The string starts as all dashes, so stepping
    // one past the copied name leaves the separator in place: "gift" with 0x1A2B3C gives
    // "gift-1a2b3c", 11 characters. Bits above the lowest 24 are not read.
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string key(name.size() + 7, '-');
    char* out = std::copy(name.begin(), name.end(), key.data()) + 1;
    for (int shift = 20; shift >= 0; shift -= 4) *out++ = kDigits[(rgb >> shift) & 0xF];
    return key;
}

// The header only declares this type, so code that includes it can hold a reference but not reach
// the members. It must stay outside the unnamed namespaces to match that declaration.
struct SvgIconCache {
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    struct Entry {
        std::string uri;
        std::vector<std::uint8_t> bytes;
    };
    std::mutex mutex;
    // Elements of an unordered_map stay at their address when it rehashes; the pointers each
    // thread keeps and the views in SvgIconSource rely on this. Erasing an entry or changing its
    // contents would break both.
    std::unordered_map<std::string, Entry, Hash, std::equal_to<>> entries;
};

SvgIconCache& SVG_ICON_CACHE() {
    static SvgIconCache cache;
    return cache;
}

namespace {

// Holds the lock through the build, so threads that miss together still build a key once. The
// reference is used after the lock is released, which works because an entry is not modified once
// inserted.
const SvgIconCache::Entry& shared_entry(std::string_view key, std::string_view svg, std::uint32_t rgb) {
    SvgIconCache& cache = SVG_ICON_CACHE();
    const std::lock_guard lock(cache.mutex);
    if (const auto hit = cache.entries.find(key); hit != cache.entries.end()) return hit->second;
    std::string text = util::utf8_lossy(std::string(svg), util::Utf8Replacement::per_subpart);
    if (const auto at = text.find("<svg "); at != std::string::npos)
        text.insert(at + 5, fmt::format("color=\"#{:06x}\" ", rgb));
    const auto [entry, _] = cache.entries.emplace(
        std::string(key), SvgIconCache::Entry{fmt::format("bytes://add-server-{}.svg", key),
                                              std::vector<std::uint8_t>(text.begin(), text.end())});
    return entry->second;
}

}  // namespace

namespace {

// A thread's own index of the entries it has seen, by (name, colour): a warm
// call takes no lock and builds no key text.
struct SeenKey {
    std::string name;
    std::uint32_t rgb = 0;
};
// Borrowed form of SeenKey, so a lookup copies no name. The stored key owns its text because it
// outlives the caller's view.
struct SeenProbe {
    std::string_view name;
    std::uint32_t rgb = 0;
};
struct SeenHash {
    using is_transparent = void;
    // FNV-1a over the name's few bytes, then the colour: icon names are short.
    std::size_t operator()(const SeenProbe& key) const noexcept {
        std::uint64_t hash = 0xCBF29CE484222325ull;
        for (const char c : key.name) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
        return static_cast<std::size_t>((hash ^ key.rgb) * 0x100000001B3ull);
    }
    // Must hash exactly as a probe with the same name and colour does, or lookups by probe would
    // miss stored keys; hence the forwarding.
    std::size_t operator()(const SeenKey& key) const noexcept { return (*this)(SeenProbe{key.name, key.rgb}); }
};
struct SeenEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const noexcept {
        return a.rgb == b.rgb && std::string_view(a.name) == std::string_view(b.name);
    }
};

}  // namespace

SvgIconSource svg_icon_source(std::string_view name, std::string_view svg, std::uint32_t rgb) {
    // Masked before the lookup, so 0xFF1A2B3C and 0x1A2B3C share one entry. shared_entry needs it
    // too: its six-digit format is a minimum width and would print eight digits for the first.
    rgb &= 0xFFFFFF;
    thread_local std::unordered_map<SeenKey, const SvgIconCache::Entry*, SeenHash, SeenEqual> seen;
    auto known = seen.find(SeenProbe{name, rgb});
    if (known == seen.end()) {
        // svg is read only when neither this thread nor the shared map knows the name and colour;
        // later calls with another document under that name get the first one.
        const SvgIconCache::Entry& entry = shared_entry(icon_key(name, rgb), svg, rgb);
        known = seen.emplace(SeenKey{std::string(name), rgb}, &entry).first;
    }
    return {known->second->uri, known->second->bytes};
}

std::optional<TintedIcon> tinted_svg(std::string_view name, std::uint32_t imgui_colour) {
    // Red is the lowest byte: 0xFF3C2B1A gives r 1a, g 2b and b 3c, so the key ends in 1a2b3c.
    const unsigned r = imgui_colour & 0xFF, g = (imgui_colour >> 8) & 0xFF, b = (imgui_colour >> 16) & 0xFF;
    // Built by hand: the settings sidebar asks for every icon every frame.
    std::string key;
    key.reserve(name.size() + 7);
    key.append(name).push_back('-');
    for (const unsigned channel : {r, g, b}) {
        constexpr std::string_view kDigits = "0123456789abcdef";
        key.push_back(kDigits[channel >> 4]);
        key.push_back(kDigits[channel & 0xF]);
    }
    const std::string uri = "bytes://settings-" + key + ".svg";
    if (auto hit = icon_cache().find(key)) return TintedIcon{hit, uri};
    const auto& icons = builtin_icons();
    const auto icon = std::find_if(icons.begin(), icons.end(), [&](const Icon& i) { return i.name == name; });
    // An unknown name is not cached, so each call with one scans the table again.
    if (icon == icons.end()) return std::nullopt;
    std::string svg = fmt::format(
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="#{:02x}{:02x}{:02x}">)", r, g, b);
    for (const IconPath& path : icon->paths) {
        svg += "<path";
        if (path.even_odd) svg += R"( fill-rule="evenodd" clip-rule="evenodd")";
        svg += fmt::format(R"( d="{}"/>)", path.d);
    }
    svg += "</svg>";
    SvgBytes bytes = as_bytes(svg);
    icon_cache().store(key, bytes);
    return TintedIcon{bytes, uri};
}

}  // namespace kestrava::ui::icons
