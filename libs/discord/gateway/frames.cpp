#include "discord/gateway/frames.hpp"

#include <algorithm>
#include <cstring>

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/parser.hpp>

#include "discord/fingerprint/fingerprint.hpp"
#include "discord/gateway/session_state.hpp"
#include "util/log.hpp"
#include "util/utf8.hpp"

namespace discord::gateway {
namespace {

constexpr unsigned char kFlushMarker[4] = {0x00, 0x00, 0xFF, 0xFF};
constexpr unsigned kMaxDepth = 128;

bool ends_with_flush(std::span<const unsigned char> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data() + bytes.size() - 4, kFlushMarker, 4) == 0;
}

MessageText inflated(Inflater& inflater, std::span<const unsigned char> bytes, bool check_utf8) {
    auto text = inflate(inflater, bytes, check_utf8);
    if (!text) return std::unexpected(std::move(text.error()));
    return std::optional<std::string>(std::move(*text));
}

std::unexpected<std::string> read_error(std::string text) { return std::unexpected(std::move(text)); }

std::expected<boost::json::value, std::string> parse_value(std::string_view text) {
    boost::json::parse_options options;
    options.max_depth = kMaxDepth;
    boost::system::error_code ec;
    auto value = boost::json::parse(text, ec, {}, options);
    if (ec) return read_error(ec.message());
    return value;
}

// Reads the envelope in one pass: each member's value is parsed where it
// stands, so "d" is parsed once and its text never scanned twice.
class EnvelopeReader {
public:
    explicit EnvelopeReader(std::string_view text) : text_(text), parser_(boost::json::storage_ptr(), parse_options()) {}

    // Whether every key read at the top level was ASCII: the parser checks the
    // rest of the text (strings, and nothing else may hold other bytes).
    bool keys_ascii() const { return keys_ascii_; }

    std::expected<Envelope, std::string> read() {
        Members members;
        skip_blank();
        if (!take('{')) return error("expected an object");
        skip_blank();
        if (!take('}')) {
            for (;;) {
                skip_blank();
                auto key = read_key();
                if (!key) return std::unexpected(key.error());
                skip_blank();
                if (!take(':')) return error("expected ':'");
                skip_blank();
                if (auto stored = read_member(*key, members); !stored) return std::unexpected(stored.error());
                skip_blank();
                if (take(',')) continue;
                if (take('}')) break;
                return error("expected ',' or '}'");
            }
        }
        skip_blank();
        if (pos_ != text_.size()) return error("trailing characters");
        if (!members.have_op) return read_error("missing field `op`");
        // Built in place: assigning a value to one of another memory resource
        // would copy the whole tree out of the arena.
        return Envelope{members.op, members.s, std::move(members.t),
                        members.d ? std::move(*members.d) : util::json::JsonDocument()};
    }

private:

    struct Members {
        bool have_op = false, have_s = false, have_t = false;
        std::uint64_t op = 0;
        std::optional<std::uint64_t> s;
        std::optional<std::string> t;
        std::optional<util::json::JsonDocument> d;
    };

    static boost::json::parse_options parse_options() {
        boost::json::parse_options options;
        options.max_depth = kMaxDepth;
        return options;
    }

    std::unexpected<std::string> error(std::string_view what) const {
        return read_error(std::string(what) + " at byte " + std::to_string(pos_));
    }

    void skip_blank() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }

    bool take(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Past the closing quote of the string that starts at pos_.
    bool skip_string() {
        ++pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"') return true;
            if (c == '\\') ++pos_;
        }
        return false;
    }

    std::expected<std::string, std::string> read_key() {
        if (pos_ >= text_.size() || text_[pos_] != '"') return error("expected a key");
        const std::size_t start = pos_;
        if (!skip_string()) return error("unterminated key");
        const auto raw = text_.substr(start, pos_ - start);
        keys_ascii_ = keys_ascii_ && std::none_of(raw.begin(), raw.end(), [](char c) {
                          return static_cast<unsigned char>(c) >= 0x80;
                      });
        if (raw.find('\\') == std::string_view::npos) return std::string(raw.substr(1, raw.size() - 2));
        auto decoded = parse_value(raw);
        if (!decoded) return std::unexpected(decoded.error());
        return std::string(decoded->get_string());
    }

    // The value at pos_, parsed up to its end; the rest of the text is left.
    std::expected<boost::json::value, std::string> value_here(boost::json::storage_ptr storage) {
        parser_.reset(std::move(storage));
        boost::system::error_code ec;
        const std::size_t used = parser_.write_some(text_.data() + pos_, text_.size() - pos_, ec);
        if (ec) return read_error(ec.message());
        pos_ += used;
        return parser_.release();
    }

    std::expected<void, std::string> read_member(const std::string& key, Members& members) {
        auto duplicate = [&] { return read_error("duplicate field `" + key + "`"); };
        if (key == "d") {
            if (members.d) return duplicate();
            util::json::JsonArena arena(text_.size() - pos_);
            auto value = value_here(arena.storage());
            if (!value) return std::unexpected(value.error());
            members.d.emplace(arena.take(std::move(*value)));
            return {};
        }
        auto value = value_here({});
        if (!value) return std::unexpected(value.error());
        if (key == "op") {
            if (members.have_op) return duplicate();
            members.have_op = true;
            auto op = as_unsigned(*value);
            if (!op) return read_error("`op` is not an unsigned integer");
            members.op = *op;
        } else if (key == "s") {
            if (members.have_s) return duplicate();
            members.have_s = true;
            if (value->is_null()) return {};
            auto s = as_unsigned(*value);
            if (!s) return read_error("`s` is not an unsigned integer");
            members.s = *s;
        } else if (key == "t") {
            if (members.have_t) return duplicate();
            members.have_t = true;
            if (value->is_null()) return {};
            if (!value->is_string()) return read_error("`t` is not a string");
            members.t = std::string(value->get_string());
        }
        return {};
    }

    static std::optional<std::uint64_t> as_unsigned(const boost::json::value& value) {
        if (value.is_uint64()) return value.get_uint64();
        if (value.is_int64() && value.get_int64() >= 0) return static_cast<std::uint64_t>(value.get_int64());
        return std::nullopt;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    bool keys_ascii_ = true;
    boost::json::parser parser_;
};

}  // namespace

MessageText message_text(Message message, Inflater& inflater, std::vector<unsigned char>& buffer, bool check_utf8) {
    switch (message.kind) {
    case Message::Kind::text:
        return std::optional<std::string>(std::in_place, reinterpret_cast<const char*>(message.bytes.data()),
                                          message.bytes.size());
    case Message::Kind::other:
        return std::optional<std::string>();
    case Message::Kind::binary:
        break;
    }
    if (buffer.empty() && ends_with_flush(message.bytes)) return inflated(inflater, message.bytes, check_utf8);
    if (buffer.size() + message.bytes.size() > inflater.max_output()) {
        std::vector<unsigned char>().swap(buffer);
        return std::unexpected(std::string(kMessageTooLarge));
    }
    buffer.insert(buffer.end(), message.bytes.begin(), message.bytes.end());
    if (!ends_with_flush(buffer)) return std::optional<std::string>();
    auto result = inflated(inflater, buffer, check_utf8);
    std::vector<unsigned char>().swap(buffer);
    return result;
}

std::expected<Envelope, std::string> parse_payload(std::string_view text) { return EnvelopeReader(text).read(); }

std::expected<Envelope, std::string> parse_inflated_payload(std::string_view text) {
    EnvelopeReader reader(text);
    auto envelope = reader.read();
    if ((!envelope || !reader.keys_ascii()) && !util::utf8_valid(text))
        return std::unexpected(std::string(kCouldNotDecompress));
    return envelope;
}

std::expected<util::json::JsonDocument, std::string> parse_ready_data(std::string_view text) {
    boost::json::parse_options options;
    options.max_depth = kMaxDepth;
    auto document = util::json::parse_document(text, options);
    if (!document) return read_error(document.error().message());
    return std::move(*document);
}

boost::json::value identify(std::string_view token, const boost::json::value& presence, bool compact,
                            std::uint64_t capabilities) {
    boost::json::object data;
    if (compact) {
        data["capabilities"] = capabilities;
        data["client_state"] = boost::json::object{{"guild_versions", boost::json::object{}}};
    }
    data["compress"] = false;
    data["presence"] = presence;
    data["properties"] = fingerprint::properties();
    data["token"] = token;
    return boost::json::object{{"d", std::move(data)}, {"op", static_cast<std::uint64_t>(Opcode::identify)}};
}

bool is_compact(const boost::json::value& data) {
    const auto* object = data.if_object();
    if (!object) return false;
    const auto* users = object->if_contains("users");
    const auto* guilds = object->if_contains("guilds");
    if (!users || !users->is_array() || !guilds || !guilds->is_array()) return false;
    const auto* members = object->if_contains("merged_members");
    const std::size_t member_count = members && members->is_array() ? members->get_array().size() : 0;
    return member_count == guilds->get_array().size();
}

std::string classic_instead(SessionState& state) {
    static const auto logger = util::log::logger("discord::gateway");
    logger->warn("gateway: READY isn't in the form the capabilities ask for; starting over for the classic one");
    state.classic_ready = true;
    state.session_id.reset();
    state.seq.reset();
    return std::string(kUnknownReadyForm);
}

}  // namespace discord::gateway
