#pragma once
// Font definitions: the faces a font set may use and, per family, the faces
// consulted for a character in order of preference.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace ondrel::text::fonts {

class FontFamily {
public:
    static FontFamily proportional() { return FontFamily(Kind::Proportional, nullptr); }
    static FontFamily monospace() { return FontFamily(Kind::Monospace, nullptr); }
    static FontFamily name(std::string family_name) {
        return FontFamily(Kind::Name, std::make_shared<const std::string>(std::move(family_name)));
    }

    enum class Kind : std::uint8_t { Proportional = 0, Monospace = 1, Name = 2 };
    Kind kind() const { return kind_; }
    // The family name of a named family; empty otherwise.
    const std::string& family_name() const;

    // "Proportional", "Monospace" or Name("…").
    std::string debug_form() const;
    std::strong_ordering operator<=>(const FontFamily& other) const;
    bool operator==(const FontFamily& other) const;
    std::size_t hash() const;

private:
    FontFamily(Kind kind, std::shared_ptr<const std::string> name);
    Kind kind_;
    std::shared_ptr<const std::string> name_;  // shared on copy
    std::size_t hash_;  // worked out once: every text's cache key takes it
};

struct FontId {
    float size = 14.0f;
    FontFamily family = FontFamily::proportional();

    bool operator==(const FontId& other) const;
    std::size_t hash() const;
};

// Hash of a float by value: ±0 alike, every NaN alike, else the bit pattern.
std::uint64_t float_hash_bits(float v);

struct FontTweak {
    float scale = 1.0f;
    float y_offset_factor = 0.0f;
    float y_offset = 0.0f;
    float baseline_offset_factor = 0.0f;
};

using Coverage = std::function<bool(char32_t)>;

struct FontData {
    // Static bytes live as long as the program and are parsed in place (and
    // hinted); owned bytes are copied when parsed and never hinted.
    std::variant<std::span<const std::uint8_t>, std::shared_ptr<const std::vector<std::uint8_t>>> bytes;
    std::uint32_t index = 0;
    FontTweak tweak;
    Coverage coverage;
    // When set, the tweak comes from the face's own tables: read when the face
    // is first opened, not when the definitions are built.
    std::function<FontTweak(std::span<const std::uint8_t> bytes, std::uint32_t index)> tweak_on_open;

    static FontData from_static(std::span<const std::uint8_t> bytes);
    static FontData from_owned(std::vector<std::uint8_t> bytes);
    bool is_static() const { return bytes.index() == 0; }
    std::span<const std::uint8_t> data() const;
};

struct FontDefinitions {
    std::map<std::string, FontData> font_data;
    std::map<FontFamily, std::vector<std::string>> families;

    // The four built-in faces and the Proportional and Monospace families.
    static FontDefinitions builtin();
};

}  // namespace ondrel::text::fonts

template <>
struct std::hash<ondrel::text::fonts::FontFamily> {
    std::size_t operator()(const ondrel::text::fonts::FontFamily& f) const { return f.hash(); }
};
template <>
struct std::hash<ondrel::text::fonts::FontId> {
    std::size_t operator()(const ondrel::text::fonts::FontId& f) const { return f.hash(); }
};
