// Inline spans of one line: tags, masked and bare links, escapes, inline
// code, mass mentions, emoji and the emphasis markers.
//
// Whether an emphasis marker or a code delimiter has a later match on the line
// is read from next-occurrence tables built once per line, so a line full of
// unmatched markers costs linear time rather than one scan per marker.

#include <array>
#include <charconv>

#include <unicode/uchar.h>

#include "i18n/i18n.hpp"
#include "markup/markdown.hpp"
#include "text_render/text/emoji.hpp"
#include "util/utf8.hpp"

namespace kestrava::markdown {
namespace {

using CodePoints = std::u32string;

// How far a tag's ">" and a masked link's "]" and address may lie.
constexpr std::size_t kTagReach = 119;
constexpr std::size_t kLinkTextReach = 199;
constexpr std::size_t kLinkAddressReach = 500;

bool is_alphanumeric(char32_t c) {
    const auto cp = static_cast<UChar32>(c);
    return u_isUAlphabetic(cp) || (U_GET_GC_MASK(cp) & U_GC_N_MASK) != 0;
}

bool is_ascii_punctuation(char32_t c) {
    return c > 0x20 && c < 0x7F && !(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z');
}

std::string to_utf8(std::u32string_view cps) {
    std::string out;
    out.reserve(cps.size());
    for (char32_t c : cps) util::utf8_append(out, c);
    return out;
}

CodePoints decode(std::string_view text) {
    CodePoints cps;
    cps.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) cps.push_back(util::utf8_next(text, at));
    return cps;
}

std::optional<Id> read_id(std::u32string_view text) {
    std::string ascii;
    for (char32_t c : text) {
        if (c > 0x7F) return std::nullopt;
        ascii.push_back(static_cast<char>(c));
    }
    const auto parsed = discord::model::parse_decimal_u64(ascii);
    if (parsed.status != discord::model::DecimalParse::ok) return std::nullopt;
    return Id{parsed.value};
}

// One optional leading "-" or "+", then at least one ASCII digit, within range.
std::optional<std::int64_t> read_signed(std::u32string_view text) {
    std::string ascii;
    for (char32_t c : text) {
        if (c > 0x7F) return std::nullopt;
        ascii.push_back(static_cast<char>(c));
    }
    std::string_view digits = ascii;
    const bool negative = digits.starts_with('-');
    if (negative || digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    // from_chars reads the sign itself; "-" stays in front of the digits.
    const std::string_view number = negative ? std::string_view(ascii) : digits;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc{} || end != number.data() + number.size()) return std::nullopt;
    return value;
}

bool starts_with(std::u32string_view text, std::u32string_view prefix) { return text.starts_with(prefix); }

// The markers whose later occurrence decides whether they open.
enum Marker : std::size_t { bold, underline, strike, spoiler, star, underscore, tick, double_tick, kMarkerCount };
constexpr std::array<std::u32string_view, kMarkerCount> kMarkers = {U"**", U"__", U"~~", U"||", U"*", U"_", U"`", U"``"};

class InlineParser {
public:
    InlineParser(std::string_view content, std::uint32_t& spoiler_counter)
        : cps_(decode(content)), spoiler_counter_(spoiler_counter) {}

    std::vector<Inline> run() {
        while (i_ < cps_.size()) {
            if (!try_forms()) {
                util::utf8_append(buffer_, cps_[i_]);
                ++i_;
            }
        }
        flush();
        return std::move(spans_);
    }

private:
    bool try_forms() {
        const char32_t c = cps_[i_];
        if (c == U'<' && tag()) return true;
        if (c == U'[' && masked_link()) return true;
        if (c == U'\\' && escape()) return true;
        if (c == U'`' && inline_code()) return true;
        if (c == U'h' && bare_link()) return true;
        if (c == U'@' && mass_mention()) return true;
        if (emoji()) return true;
        return emphasis();
    }

    std::u32string_view rest(std::size_t from) const {
        return from < cps_.size() ? std::u32string_view(cps_).substr(from) : std::u32string_view{};
    }

    void flush() {
        if (buffer_.empty()) return;
        spans_.push_back(Inline{Inline::Text{std::move(buffer_), style_}});
        buffer_.clear();
    }

    void emit(Inline span) {
        flush();
        spans_.push_back(std::move(span));
    }

    // Tags: "<" … ">" with the ">" at most kTagReach code points further.
    bool tag() {
        std::size_t close = i_ + 1;
        const std::size_t limit = std::min(cps_.size(), i_ + kTagReach + 1);
        while (close < limit && cps_[close] != U'>') ++close;
        if (close >= limit) return false;
        auto span = tag_span(std::u32string_view(cps_).substr(i_ + 1, close - i_ - 1));
        if (!span) return false;
        emit(std::move(*span));
        i_ = close + 1;
        return true;
    }

    static std::optional<Inline> tag_span(std::u32string_view inner) {
        if (starts_with(inner, U"/")) {
            const auto colon = inner.rfind(U':');
            if (colon == std::u32string_view::npos || !read_id(inner.substr(colon + 1))) return std::nullopt;
            return Inline{Inline::Command{to_utf8(inner.substr(1, colon - 1))}};
        }
        if (starts_with(inner, U"id:")) return guild_nav(inner.substr(3));
        if (starts_with(inner, U"@&")) return id_span<Inline::Role>(inner.substr(2));
        if (starts_with(inner, U"@!")) return id_span<Inline::User>(inner.substr(2));
        if (starts_with(inner, U"#")) return id_span<Inline::Channel>(inner.substr(1));
        if (starts_with(inner, U"@")) return id_span<Inline::User>(inner.substr(1));
        if (starts_with(inner, U"t:")) return timestamp(inner.substr(2));
        if (starts_with(inner, U"a:") || starts_with(inner, U":")) return custom_emoji(inner);
        if (starts_with(inner, U"http://") || starts_with(inner, U"https://")) {
            std::string address = to_utf8(inner);
            return Inline{Inline::Link{Style{}, address, address}};
        }
        return std::nullopt;
    }

    template <typename Span>
    static std::optional<Inline> id_span(std::u32string_view text) {
        if (auto id = read_id(text)) return Inline{Span{*id}};
        return std::nullopt;
    }

    static std::optional<Inline> guild_nav(std::u32string_view word) {
        if (word == U"home" || word == U"guide") return Inline{Inline::GuildNav{i18n::marked("Server Guide")}};
        if (word == U"browse") return Inline{Inline::GuildNav{i18n::marked("Browse Channels")}};
        if (word == U"customize") return Inline{Inline::GuildNav{i18n::marked("Channels & Roles")}};
        if (word == U"linked-roles") return Inline{Inline::GuildNav{i18n::marked("Linked Roles")}};
        return std::nullopt;
    }

    static std::optional<Inline> timestamp(std::u32string_view rest) {
        const auto colon = rest.find(U':');
        char32_t style = U'f';
        if (colon != std::u32string_view::npos && colon + 1 < rest.size()) style = rest[colon + 1];
        const auto seconds = read_signed(rest.substr(0, colon));
        if (!seconds) return std::nullopt;
        return Inline{Inline::Timestamp{*seconds, style}};
    }

    static std::optional<Inline> custom_emoji(std::u32string_view inner) {
        const bool animated = starts_with(inner, U"a:");
        while (starts_with(inner, U"a:")) inner.remove_prefix(2);
        while (starts_with(inner, U":")) inner.remove_prefix(1);
        const auto colon = inner.find(U':');
        if (colon == std::u32string_view::npos) return std::nullopt;
        const auto id = read_id(inner.substr(colon + 1));
        if (!id) return std::nullopt;
        return Inline{Inline::CustomEmoji{to_utf8(inner.substr(0, colon)), *id, animated}};
    }

    // "[text](address)" with bounded look-ahead for "]" and the address.
    bool masked_link() {
        std::size_t bracket = i_ + 1;
        const std::size_t text_limit = std::min(cps_.size(), i_ + kLinkTextReach + 1);
        while (bracket < text_limit && cps_[bracket] != U']') ++bracket;
        if (bracket >= text_limit) return false;
        const std::size_t paren = bracket + 1;
        if (paren + 1 >= cps_.size() || cps_[paren] != U'(') return false;
        const std::size_t address_start = paren + 1;
        const std::size_t address_limit = std::min(cps_.size(), address_start + kLinkAddressReach);
        std::size_t stop = address_start;
        while (stop < address_limit && cps_[stop] != U')' && !util::is_white_space(cps_[stop])) ++stop;
        if (stop >= address_limit || cps_[stop] != U')') return false;
        const auto address = std::u32string_view(cps_).substr(address_start, stop - address_start);
        if (!starts_with(address, U"https://") && !starts_with(address, U"http://")) return false;

        std::string text = to_utf8(std::u32string_view(cps_).substr(i_ + 1, bracket - i_ - 1));
        std::string_view shown = util::trim_white_space(text);
        Style style = style_;
        const auto peel = [&](std::string_view marker, std::size_t min_bytes, bool& flag) {
            if (shown.size() >= min_bytes && shown.starts_with(marker) && shown.ends_with(marker)) {
                shown = shown.substr(marker.size(), shown.size() - 2 * marker.size());
                flag = true;
            }
        };
        peel("**", 5, style.bold);
        peel("__", 5, style.underline);
        peel("*", 3, style.italic);
        peel("_", 3, style.italic);
        emit(Inline{Inline::Link{style, std::string(shown), to_utf8(address)}});
        i_ = stop + 1;
        return true;
    }

    bool escape() {
        if (i_ + 1 >= cps_.size() || !is_ascii_punctuation(cps_[i_ + 1])) return false;
        util::utf8_append(buffer_, cps_[i_ + 1]);
        i_ += 2;
        return true;
    }

    bool inline_code() {
        const bool two = i_ + 1 < cps_.size() && cps_[i_ + 1] == U'`';
        const std::size_t width = two ? 2 : 1;
        const std::size_t body = i_ + width;
        if (body >= cps_.size()) return false;
        const std::size_t close = next_occurrence(two ? double_tick : tick, body);
        if (close >= cps_.size()) return false;
        Style style = style_;
        style.code = true;
        flush();
        spans_.push_back(Inline{Inline::Text{to_utf8(std::u32string_view(cps_).substr(body, close - body)), style}});
        i_ = close + width;
        return true;
    }

    bool bare_link() {
        const auto here = rest(i_);
        if (!starts_with(here, U"http://") && !starts_with(here, U"https://")) return false;
        if (i_ > 0 && is_alphanumeric(cps_[i_ - 1])) return false;
        std::size_t end = i_;
        std::size_t opens = 0, closes = 0;
        while (end < cps_.size() && !util::is_white_space(cps_[end]) && cps_[end] != U'<' && cps_[end] != U'>') {
            if (cps_[end] == U'(') ++opens;
            if (cps_[end] == U')') ++closes;
            ++end;
        }
        while (end > i_) {
            const char32_t last = cps_[end - 1];
            if (std::u32string_view(U"!\"'*,.:;?]|~").find(last) != std::u32string_view::npos) {
                --end;
            } else if (last == U')' && opens < closes) {
                --closes;
                --end;
            } else {
                break;
            }
        }
        std::string address = to_utf8(std::u32string_view(cps_).substr(i_, end - i_));
        emit(Inline{Inline::Link{style_, address, address}});
        i_ = end;
        return true;
    }

    bool mass_mention() {
        for (std::u32string_view word : {std::u32string_view(U"@everyone"), std::u32string_view(U"@here")}) {
            if (starts_with(rest(i_), word)) {
                emit(Inline{Inline::MassMention{to_utf8(word)}});
                i_ += word.size();
                return true;
            }
        }
        return false;
    }

    bool emoji() {
        const auto len = ondrel::emoji::emoji_len(std::span<const char32_t>(cps_.data(), cps_.size()), i_);
        if (!len || *len == 0) return false;
        emit(Inline{Inline::Emoji{to_utf8(std::u32string_view(cps_).substr(i_, *len)), style_}});
        i_ += *len;
        return true;
    }

    bool emphasis() {
        static constexpr std::array<Marker, 6> kOrder = {bold, underline, strike, spoiler, star, underscore};
        const auto here = rest(i_);
        for (Marker marker : kOrder) {
            const auto text = kMarkers[marker];
            if (!starts_with(here, text)) continue;
            if (flag_on(marker)) {
                flush();
                set_flag(marker, false);
                i_ += text.size();
                return true;
            }
            const std::size_t behind = i_ + text.size();
            const std::size_t later = next_occurrence(marker, behind);
            const bool opens = later < cps_.size() && later != behind &&
                               (marker != underscore || i_ == 0 || !is_alphanumeric(cps_[i_ - 1]));
            if (!opens) return false;
            flush();
            set_flag(marker, true);
            i_ += text.size();
            return true;
        }
        return false;
    }

    bool flag_on(Marker marker) const {
        switch (marker) {
            case bold: return style_.bold;
            case underline: return style_.underline;
            case strike: return style_.strike;
            case spoiler: return style_.spoiler.has_value();
            default: return style_.italic;
        }
    }

    void set_flag(Marker marker, bool on) {
        switch (marker) {
            case bold: style_.bold = on; break;
            case underline: style_.underline = on; break;
            case strike: style_.strike = on; break;
            case spoiler:
                if (on) {
                    style_.spoiler = spoiler_counter_++;
                } else {
                    style_.spoiler.reset();
                }
                break;
            default: style_.italic = on; break;
        }
    }

    // The first position at or after `from` where `marker` occurs (overlapping
    // occurrences count), or the line length when none does.
    std::size_t next_occurrence(Marker marker, std::size_t from) {
        auto& table = next_[marker];
        if (table.empty()) {
            const auto text = kMarkers[marker];
            const std::size_t n = cps_.size();
            table.assign(n + 1, static_cast<std::uint32_t>(n));
            for (std::size_t p = n; p-- > 0;) {
                const bool here = p + text.size() <= n && std::u32string_view(cps_).substr(p, text.size()) == text;
                table[p] = here ? static_cast<std::uint32_t>(p) : table[p + 1];
            }
        }
        return from < table.size() ? table[from] : cps_.size();
    }

    CodePoints cps_;
    std::uint32_t& spoiler_counter_;
    std::size_t i_ = 0;
    Style style_;
    std::string buffer_;
    std::vector<Inline> spans_;
    std::array<std::vector<std::uint32_t>, kMarkerCount> next_;
};

}  // namespace

std::vector<Inline> parse_inline(std::string_view content, std::uint32_t& spoiler_counter) {
    return InlineParser(content, spoiler_counter).run();
}

}  // namespace kestrava::markdown
