// Random bytes as a Message, a Guild or a UserProfile, or as a channel's
// message cache (chosen by the first byte), read straight from text and from
// the JSON value Boost.JSON makes of them. Beyond not crashing: the consumed
// and looked-at value forms agree, text that reads gives the same record from
// its value, and a cache that reads is written and read back unchanged. The
// same bytes go through the UTF-8 module, whose views of them must agree.
#include <boost/json/parse.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "discord/model/guild.hpp"
#include "discord/model/message.hpp"
#include "discord/model/profile.hpp"
#include "util/utf8.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

template <class T>
void read_every_form(std::string_view text) {
    auto from_text = T::deserialize_json_str(text);
    auto from_bytes = T::deserialize_json_slice({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    require(from_text.has_value() == from_bytes.has_value());

    boost::json::parse_options options;
    options.max_depth = 127;
    boost::system::error_code ec;
    boost::json::value value = boost::json::parse(text, ec, {}, options);
    if (ec) return;
    auto borrowed = T::deserialize_value_ref(value);
    auto consumed = T::deserialize_value(std::move(value));
    require(borrowed.has_value() == consumed.has_value());
    if (borrowed) require(*borrowed == *consumed);
    else require(borrowed.error().message == consumed.error().message);
    if (from_text) {
        require(borrowed.has_value());
        require(*from_text == *borrowed);
    }
}

// The message cache: what reads is written in the cache form and reads back
// equal.
void read_cache(std::string_view text) {
    auto messages = discord::model::Message::vec_from_json_slice(
        {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    if (!messages) return;
    std::string written;
    discord::model::Message::serialize_json_list(*messages, written);
    auto back = discord::model::Message::vec_from_json_str(written);
    require(back.has_value());
    require(*back == *messages);
}

// Decoding, validation, repair, counting and the boundary helpers agree on
// any bytes.
void check_utf8(std::string_view text) {
    std::string decoded;
    std::size_t characters = 0;
    bool all_valid = true;
    for (std::size_t at = 0; at < text.size(); ++characters) {
        const util::Utf8Char c = util::utf8_decode(text, at);
        require(c.length >= 1 && c.length <= 4 && at + c.length <= text.size());
        require(c.valid == util::utf8_step(text, at).valid);
        for (std::size_t inside = at; inside < at + c.length; ++inside) require(util::utf8_char_start(text, inside) == at);
        all_valid = all_valid && c.valid;
        util::utf8_append(decoded, c.code_point);
        at += c.length;
    }
    require(util::utf8_valid(text) == all_valid);
    require(util::utf8_count(text) == characters);
    const std::string lossy = util::utf8_lossy(std::string(text), util::Utf8Replacement::per_subpart);
    require(lossy == decoded && util::utf8_valid(lossy));
    require(util::utf8_valid(util::utf8_lossy(std::string(text), util::Utf8Replacement::per_byte)));
    const std::size_t whole = util::utf8_whole_length(text);
    require(whole <= text.size() && (whole == text.size() || util::utf8_char_start(text, whole) == whole));
    if (all_valid) {
        // Valid text cut anywhere holds back exactly the character the cut splits.
        for (std::size_t cut = 0; cut < text.size(); ++cut)
            require(util::utf8_whole_length(text.substr(0, cut)) == util::utf8_char_start(text, cut));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    check_utf8(text);
    switch (data[0] % 4) {
    case 0: read_every_form<discord::model::Message>(text); break;
    case 1: read_every_form<discord::model::Guild>(text); break;
    case 2: read_cache(text); break;
    default: read_every_form<discord::model::UserProfile>(text); break;
    }
    return 0;
}
