#include "i18n/catalogue.hpp"

#include <zlib.h>

#include <algorithm>

#include "util/log.hpp"

namespace kestrava::i18n {
namespace {

// Raw DEFLATE (no zlib or gzip header) into a growable buffer.
std::optional<std::string> raw_inflate(std::span<const unsigned char> input) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    std::string out;
    int status = Z_OK;
    while (status == Z_OK) {
        const std::size_t done = out.size();
        out.resize(done + 64 * 1024);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + done);
        stream.avail_out = static_cast<uInt>(out.size() - done);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(out.size() - stream.avail_out);
        if (status == Z_BUF_ERROR && stream.avail_in == 0) break;  // input ended before the stream did
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace

std::string_view LanguageTable::string(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends[i - 1] + 1;
    return std::string_view(text).substr(begin, ends[i] - begin);
}

Catalogue::Catalogue(CatalogueData data) : data_(data), bucket_starts_((1u << kBucketBits) + 1) {
    std::size_t position = 0;
    for (std::uint32_t bucket = 0; bucket <= (1u << kBucketBits); ++bucket) {
        while (position < data_.hashes.size() && (data_.hashes[position] >> (64 - kBucketBits)) < bucket) ++position;
        bucket_starts_[bucket] = static_cast<std::uint32_t>(position);
    }
}

std::optional<std::size_t> Catalogue::index_of(std::uint64_t hash) const {
    const std::size_t bucket = hash >> (64 - kBucketBits);
    const auto begin = data_.hashes.begin() + bucket_starts_[bucket];
    const auto end = data_.hashes.begin() + bucket_starts_[bucket + 1];
    const auto found = std::lower_bound(begin, end, hash);
    if (found == end || *found != hash) return std::nullopt;
    return static_cast<std::size_t>(found - data_.hashes.begin());
}

const LanguageTable& Catalogue::load_table(std::size_t language) const {
    if (ready_.at(language).load(std::memory_order_acquire)) return tables_[language];
    std::call_once(loaded_[language], [&] {
        struct MarkReady {
            std::atomic<bool>& ready;
            ~MarkReady() { ready.store(true, std::memory_order_release); }
        } mark{ready_[language]};
        LanguageTable& table = tables_[language];
        auto text = raw_inflate(data_.packs[language]);
        std::vector<std::uint32_t> ends;
        if (text) {
            ends.reserve(data_.hashes.size());
            for (std::size_t i = 0; i < text->size(); ++i)
                if ((*text)[i] == '\0') ends.push_back(static_cast<std::uint32_t>(i));
        }
        if (!text || ends.size() != data_.hashes.size()) {
            util::log::logger("kestrava::i18n")
                ->warn("language: the {} pack is damaged; Kestrava stays in English", kLanguageCodes[language]);
            return;
        }
        text->shrink_to_fit();
        table.text = std::move(*text);
        table.ends = std::move(ends);
        table.count = table.ends.size();
    });
    return tables_[language];
}

std::optional<std::string_view> Catalogue::lookup_hash(std::size_t language, std::uint64_t hash) const {
    if (language >= kLanguageCount) return std::nullopt;
    const auto index = index_of(hash);
    if (!index) return std::nullopt;
    const LanguageTable& table = load_table(language);
    if (*index >= table.count) return std::nullopt;
    const std::string_view text = table.string(*index);
    if (text.empty()) return std::nullopt;
    return text;
}

std::string_view Catalogue::shown(std::optional<std::string_view> text, std::string_view key) {
    if (!text) return key;
    if (text->front() != kPluralMark) return *text;
    return plural_form(*text, "other").value_or(key);
}

std::optional<std::string_view> plural_form(std::string_view entry, std::string_view category) {
    entry.remove_prefix(1);  // the plural mark
    std::size_t piece_start = entry.find(kFormMark);
    while (piece_start != std::string_view::npos) {
        const std::size_t next = entry.find(kFormMark, piece_start + 1);
        const std::string_view piece = entry.substr(piece_start + 1, next == std::string_view::npos
                                                                          ? std::string_view::npos
                                                                          : next - piece_start - 1);
        const std::size_t end = piece.find(kCategoryEnd);
        if (end != std::string_view::npos && piece.substr(0, end) == category) return piece.substr(end + 1);
        piece_start = next;
    }
    return std::nullopt;
}

}  // namespace kestrava::i18n
