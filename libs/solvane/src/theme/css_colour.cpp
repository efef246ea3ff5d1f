#include "solvane/src/theme/css_colour.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "solvane/src/theme/css_parse.hpp"
#include "util/ascii.hpp"
#include "util/utf8.hpp"

namespace solvane::theme {
namespace {

// The standard decimal reader: an optional sign, digits, fraction and
// exponent, or the words for infinity and not-a-number; all of `text`.
std::optional<double> read_number(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-') || text.starts_with('+')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double number = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Out of range still reads: as an infinity, or as zero under a negative exponent.
    if (error == std::errc::result_out_of_range && end == text.data() + text.size()) {
        const bool negative = text.starts_with('-');
        const auto exponent = text.find_first_of("eE");
        if (exponent != std::string_view::npos && text.substr(exponent + 1).starts_with('-'))
            return negative ? -0.0 : 0.0;
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

std::string number_text(double number) {
    if (number == 0.0) return "0";
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number, std::chars_format::fixed);
    if (result.ec != std::errc()) return "0";
    return std::string(buffer.data(), result.ptr);
}

std::uint8_t channel(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0, 255.0));
}

double clamp_unit(double value) { return std::isnan(value) ? value : std::clamp(value, 0.0, 1.0); }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<Rgba> parse_hex(std::string_view digits) {
    if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8) return std::nullopt;
    std::array<int, 8> values{};
    for (std::size_t i = 0; i < digits.size(); ++i)
        if ((values[i] = hex_digit(digits[i])) < 0) return std::nullopt;
    auto byte = [&](std::size_t i) {
        return digits.size() <= 4 ? static_cast<std::uint8_t>(values[i] * 17)
                                  : static_cast<std::uint8_t>(values[2 * i] * 16 + values[2 * i + 1]);
    };
    switch (digits.size()) {
    case 3:
    case 6: return Rgba{byte(0), byte(1), byte(2), 255};
    default: return Rgba{byte(0), byte(1), byte(2), byte(3)};
    }
}

// The arguments split at spaces, commas, "/" and other white space, empty pieces dropped.
std::vector<std::string_view> split_args(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto c = util::utf8_decode(text, at);
        const bool separator = c.code_point == ',' || c.code_point == '/' || (c.valid && util::is_white_space(c.code_point));
        if (separator) {
            if (at > start) pieces.push_back(text.substr(start, at - start));
            start = at + c.length;
        }
        at += c.length;
    }
    if (start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}

std::string_view without_one_percent(std::string_view piece, bool& had) {
    had = piece.ends_with('%');
    return had ? piece.substr(0, piece.size() - 1) : piece;
}

std::string_view without_trailing(std::string_view piece, std::string_view suffix) {
    while (piece.ends_with(suffix)) piece.remove_suffix(suffix.size());
    return piece;
}

double hue_channel(double m1, double m2, double h) {
    if (h < 0) h += 1;
    if (h > 1) h -= 1;
    if (h * 6 < 1) return m1 + (m2 - m1) * h * 6;
    if (h * 2 < 1) return m2;
    if (h * 3 < 2) return m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6;
    return m1;
}

std::optional<Rgba> parse_function(std::string_view name, const std::vector<std::string_view>& pieces) {
    std::uint8_t alpha = 255;
    if (pieces.size() > 3) {
        bool percent = false;
        const auto read = read_number(without_one_percent(pieces[3], percent));
        if (!read) return std::nullopt;
        const double value = clamp_unit(percent ? *read / 100.0 : *read);
        alpha = channel(value * 255.0);
    }
    if (name == "rgb" || name == "rgba") {
        std::array<std::uint8_t, 3> rgb{};
        for (std::size_t i = 0; i < 3; ++i) {
            bool percent = false;
            const auto read = read_number(without_one_percent(pieces[i], percent));
            if (!read) return std::nullopt;
            rgb[i] = channel(percent ? *read * 2.55 : *read);
        }
        return Rgba{rgb[0], rgb[1], rgb[2], alpha};
    }
    if (name == "hsl" || name == "hsla") {
        const auto hue = read_number(without_trailing(pieces[0], "deg"));
        const auto saturation = read_number(without_trailing(pieces[1], "%"));
        const auto lightness = read_number(without_trailing(pieces[2], "%"));
        if (!hue || !saturation || !lightness) return std::nullopt;
        double h = std::fmod(*hue, 360.0);
        if (h < 0) h += 360.0;
        h /= 360.0;
        const double s = clamp_unit(*saturation / 100.0);
        const double l = clamp_unit(*lightness / 100.0);
        if (s == 0.0) {
            const auto grey = channel(l * 255.0);
            return Rgba{grey, grey, grey, alpha};
        }
        const double m2 = l <= 0.5 ? l * (s + 1) : l + s - l * s;
        const double m1 = l * 2 - m2;
        return Rgba{channel(hue_channel(m1, m2, h + 1.0 / 3.0) * 255.0), channel(hue_channel(m1, m2, h) * 255.0),
                    channel(hue_channel(m1, m2, h - 1.0 / 3.0) * 255.0), alpha};
    }
    return std::nullopt;
}

}  // namespace

std::string replace_calcs(std::string_view value) {
    constexpr std::string_view kCalc = "calc(";
    std::string text(value);
    for (;;) {
        const auto start = text.find(kCalc);
        if (start == std::string::npos) return text;
        const auto inner_start = start + kCalc.size();
        const auto close = matching_paren(text, inner_start);
        if (!close) return text;
        const std::string inner = text.substr(inner_start, *close - inner_start);
        std::string replacement = inner;
        if (const auto result = eval_calc(inner)) {
            const std::string_view rest = std::string_view(inner).substr(result->end);
            if (std::all_of(rest.begin(), rest.end(), is_css_space))
                replacement = number_text(result->number) + std::string(result->unit);
        }
        text.replace(start, *close + 1 - start, replacement);
    }
}

std::optional<Rgba> parse_color(std::string_view value) {
    if (value.size() > kMaxColourText) return std::nullopt;
    const std::string lowered = util::lower_ascii(replace_calcs(util::trim_white_space(value)));
    const std::string_view text = util::trim_white_space(lowered);
    if (text.empty()) return std::nullopt;
    if (text.front() == '#') return parse_hex(text.substr(1));
    if (text == "white") return Rgba{255, 255, 255, 255};
    if (text == "black") return Rgba{0, 0, 0, 255};
    if (text == "transparent") return Rgba{0, 0, 0, 0};
    const auto open = text.find('(');
    const auto close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
    const auto pieces = split_args(text.substr(open + 1, close - open - 1));
    if (pieces.size() < 3) return std::nullopt;
    return parse_function(text.substr(0, open), pieces);
}

}  // namespace solvane::theme
