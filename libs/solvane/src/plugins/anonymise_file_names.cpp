#include "solvane/src/plugins/anonymise_file_names.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>
#include <random>
#include <variant>

#include "solvane/src/plugins/catalogue_info.hpp"
#include "solvane/src/plugins/text_plugins.hpp"
#include "solvane/src/text_keys.hpp"
#include "util/utf8.hpp"
#include "util/wall_clock.hpp"

namespace solvane::plugins::anonymise_file_names {
namespace {

constexpr std::string_view kSpoiler = "SPOILER_";

// The process's source of hash keys.
std::uint64_t random_key() {
    static std::mutex mutex;
    static std::mt19937_64 source{std::random_device{}()};
    std::lock_guard lock(mutex);
    return source();
}

std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::uint64_t keyed_hash(std::uint64_t key0, std::uint64_t key1, std::uint64_t upload, std::uint64_t position) {
    return mix(key1 ^ mix(key0 ^ mix(upload) ^ (position * 0xD6E8FEB86659FD93ull)));
}

}  // namespace

std::string renamed(std::string_view old_name, std::string_view base) {
    std::string name;
    if (old_name.starts_with(kSpoiler)) {
        name = kSpoiler;
        old_name.remove_prefix(kSpoiler.size());
    }
    name += base;
    if (const std::size_t dot = old_name.rfind('.'); dot != std::string_view::npos && dot != 0)
        name += old_name.substr(dot);
    return name;
}

std::size_t name_length(double value) {
    if (std::isnan(value)) return 1;
    return static_cast<std::size_t>(std::clamp(value, 1.0, 64.0));
}

std::string random_base(std::size_t length, std::uint64_t upload) {
    const std::uint64_t key0 = random_key(), key1 = random_key();
    std::string base(length, ' ');
    for (std::size_t i = 0; i < length; ++i) base[i] = ALPHABET[keyed_hash(key0, key1, upload, i) % ALPHABET.size()];
    return base;
}

std::string consistent_base(std::string_view setting) {
    return util::trim_white_space(setting).empty() ? std::string("image") : std::string(setting);
}


namespace {

// A number as stored, a boolean as 0 or 1, a text read as a decimal number (0
// when it is not one).
double number_of(const settings::SettingValue& value) {
    if (const auto* number = std::get_if<double>(&value)) return *number;
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? 1 : 0;
    const auto& text = std::get<std::string>(value);
    double parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    return error == std::errc() && end == text.data() + text.size() ? parsed : 0;
}

}  // namespace

PluginInfo AnonymiseFileNames::info() const {
    return ported("AnonymiseFileNames",
                  i18n::marked("Gives the files you upload a new name, so their original names (which can say who or "
                               "where you are) aren't shared."));
}

settings::Schema AnonymiseFileNames::settings() const {
    using namespace settings;
    return {{ChoiceSetting{.default_value = "random",
                           .options = {{"random", i18n::marked("Random letters")},
                                       {"consistent", i18n::marked("Always the same name")},
                                       {"timestamp", i18n::marked("The time")}}},
             "method", i18n::marked("Name"), i18n::marked("What the files are called instead.")},
            {NumberSetting{.default_value = 7, .min = 1, .max = 64}, "randomisedLength",
             i18n::marked("Random name length"), i18n::marked("How many letters a random name has.")},
            {TextSetting{.multiline = false, .default_value = "", .placeholder = "image"}, "consistent",
             i18n::marked("Same name"),
             i18n::marked("The name every file gets with \"Always the same name\".")}};
}

bool AnonymiseFileNames::before_send(const Context& context, discord::model::MessageSend& message) {
    const auto& settings = context.entry.settings;
    const std::string method = settings.text("method");
    for (std::size_t i = 0; i < message.uploads.size(); ++i) {
        auto& upload = message.uploads[i];
        std::string base;
        if (method == "timestamp")
            base = std::to_string(util::wall_clock::now_unix_ms());
        else if (method == "consistent")
            base = consistent_base(settings.text("consistent"));
        else
            base = random_base(name_length(number_of(settings.get("randomisedLength"))), i);
        upload.name = renamed(upload.name, base);
    }
    return true;
}

}  // namespace solvane::plugins::anonymise_file_names

namespace solvane::plugins {

std::unique_ptr<Plugin> make_anonymise_file_names() {
    return std::make_unique<anonymise_file_names::AnonymiseFileNames>();
}

}  // namespace solvane::plugins
