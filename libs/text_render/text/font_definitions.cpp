/*
 * Compares and hashes font families and ids, wraps font bytes that are either borrowed or shared,
 * and builds the default faces and families. A family's hash is worked out in its constructor,
 * then reused by FontId::hash and as a quick rejection in equality. Sizes go through
 * float_hash_bits for both comparison and hashing, so equal ids hash alike.
 */
#include "text_render/text/font_definitions.hpp"

#include <bit>
#include <cmath>

#include <fmt/format.h>

#include "text_render/text/builtin_faces.hpp"

namespace ondrel::text::fonts {

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

std::span<const std::uint8_t> as_bytes(std::span<const unsigned char> s) { return {s.data(), s.size()}; }

}  // namespace

const std::string& FontFamily::family_name() const {
    static const std::string empty;
    return name_ ? *name_ : empty;
}

std::string FontFamily::debug_form() const {
    switch (kind_) {
        case Kind::Proportional: return "Proportional";
        case Kind::Monospace: return "Monospace";
        case Kind::Name: return fmt::format("Name(\"{}\")", family_name());
    }
    return {};
}

std::strong_ordering FontFamily::operator<=>(const FontFamily& other) const {
    // The kind decides first, so Monospace (1) sorts before every named family (2); names matter
    // only between two named families.
    if (auto c = static_cast<int>(kind_) <=> static_cast<int>(other.kind_); c != 0) return c;
    if (kind_ != Kind::Name) return std::strong_ordering::equal;
    return family_name().compare(other.family_name()) <=> 0;
}

bool FontFamily::operator==(const FontFamily& other) const {
    // Different hashes prove the families differ, but equal ones prove nothing, so the checks go
    // on.
    if (hash_ != other.hash_) return false;
    // Copies share one name pointer and unnamed families have null, so the kind settles these
    // without comparing strings.
    if (name_ == other.name_) return kind_ == other.kind_;
    return (*this <=> other) == 0;
}

FontFamily::FontFamily(Kind kind, std::shared_ptr<const std::string> name)
    : kind_(kind), name_(std::move(name)), hash_(mix(0, static_cast<std::uint64_t>(kind_))) {
    if (kind_ == Kind::Name) hash_ = mix(hash_, std::hash<std::string>{}(family_name()));
}

std::size_t FontFamily::hash() const { return hash_; }

std::uint64_t float_hash_bits(float v) {
    if (std::isnan(v)) return 0x7FC00000u;
    if (v == 0.0f) return 0;
    return std::bit_cast<std::uint32_t>(v);
}

bool FontId::operator==(const FontId& other) const {
    // Comparing bits rather than floats lets a NaN size equal itself, so a map entry keyed by it
    // can be found again.
    return float_hash_bits(size) == float_hash_bits(other.size) && family == other.family;
}

std::size_t FontId::hash() const { return mix(mix(0, float_hash_bits(size)), family.hash()); }

FontData FontData::from_static(std::span<const std::uint8_t> bytes) { return FontData{bytes, 0, {}, {}, {}}; }

FontData FontData::from_owned(std::vector<std::uint8_t> bytes) {
    return FontData{std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), 0, {}, {}, {}};
}

// For owned bytes the span is valid only while some copy still shares the vector.
std::span<const std::uint8_t> FontData::data() const {
    if (const auto* s = std::get_if<std::span<const std::uint8_t>>(&bytes)) return *s;
    return *std::get<std::shared_ptr<const std::vector<std::uint8_t>>>(bytes);
}

// The family lists refer to faces by their font_data keys, so both must change together. List
// order is the order of preference: Monospace tries Hack first, and Proportional leaves it out.
FontDefinitions FontDefinitions::builtin() {
    FontDefinitions defs;
    auto face = [](std::span<const unsigned char> bytes, float scale) {
        FontData data = FontData::from_static(as_bytes(bytes));
        data.tweak.scale = scale;
        return data;
    };
    defs.font_data.emplace("Hack", face(builtin_faces::hack(), 1.0f));
    defs.font_data.emplace("NotoEmoji-Regular", face(builtin_faces::emoji_face(), 0.81f));
    defs.font_data.emplace("Ubuntu-Light", face(builtin_faces::ui_face(), 1.0f));
    defs.font_data.emplace("emoji-icon-font", face(builtin_faces::icon_face(), 0.9f));
    defs.families.emplace(FontFamily::monospace(),
                          std::vector<std::string>{"Hack", "Ubuntu-Light", "NotoEmoji-Regular", "emoji-icon-font"});
    defs.families.emplace(FontFamily::proportional(),
                          std::vector<std::string>{"Ubuntu-Light", "NotoEmoji-Regular", "emoji-icon-font"});
    return defs;
}

}  // namespace ondrel::text::fonts
