// The gateway's road from the socket to the store: a connection's messages
// through the zlib stream, the envelope reader and the dispatch routing.
//
// Input: messages separated by the byte 0x1E, each led by one kind byte:
//   'Z' text the harness deflates into one binary message (sync flush),
//   'S' the same, split into two binary messages,
//   'B' raw bytes handed to the inflater as one binary message,
//   'C' a control message, anything else a text message of the rest.
// Beyond not crashing: while the connection's stream is intact, what the
// harness deflated comes out of the inflater unchanged.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "discord/gateway/frames.hpp"
#include "util/utf8.hpp"
#include "store/dispatch.hpp"
#include "store/store.hpp"

namespace {

namespace gateway = discord::gateway;

// Small enough that an inflation bomb ends quickly, large for any seed.
constexpr std::size_t kMaxInflated = 1 << 20;

void require(bool condition) {
    if (!condition) std::abort();
}

// The sending half of a zlib-stream connection.
class Deflater {
public:
    Deflater() { require(deflateInit(&z_, Z_DEFAULT_COMPRESSION) == Z_OK); }
    ~Deflater() { deflateEnd(&z_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    std::vector<unsigned char> flush(std::string_view text) {
        std::vector<unsigned char> out(deflateBound(&z_, text.size()) + 16);
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        z_.avail_in = static_cast<uInt>(text.size());
        z_.next_out = out.data();
        z_.avail_out = static_cast<uInt>(out.size());
        // Nothing new after a flush is "no progress": no bytes at all.
        const int status = deflate(&z_, Z_SYNC_FLUSH);
        require((status == Z_OK || (status == Z_BUF_ERROR && text.empty())) && z_.avail_in == 0);
        out.resize(out.size() - z_.avail_out);
        return out;
    }

private:
    z_stream z_{};
};

bool ends_a_flush(const std::vector<unsigned char>& bytes) {
    const std::size_t n = bytes.size();
    return n >= 4 && bytes[n - 4] == 0 && bytes[n - 3] == 0 && bytes[n - 2] == 0xFF && bytes[n - 1] == 0xFF;
}

class Connection {
public:
    Connection() : inflater_(kMaxInflated) {
        store_.me = discord::model::User{};
        store_.me->id = kestrava::Id(1);
        store_.clocks.monotonic = [] { return kestrava::MonotonicTime{}; };
        store_.clocks.utc = [] { return std::chrono::system_clock::time_point{std::chrono::seconds(1'700'000'000)}; };
        store_.clocks.start_of_day_id = [] { return std::uint64_t{1} << 40; };
    }

    void receive(std::string_view item) {
        if (item.empty()) return;
        const char kind = item.front();
        const auto rest = item.substr(1);
        switch (kind) {
        case 'Z': deflated(rest, false); break;
        case 'S': deflated(rest, true); break;
        case 'B':
            intact_ = false;  // the stream no longer matches the harness's deflater
            deliver(gateway::Message::Kind::binary, as_bytes(rest));
            break;
        case 'C': deliver(gateway::Message::Kind::other, as_bytes(rest)); break;
        default: deliver(gateway::Message::Kind::text, as_bytes(item)); break;
        }
    }

    bool open() const { return open_; }

private:
    static std::span<const unsigned char> as_bytes(std::string_view text) {
        return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
    }

    void deflated(std::string_view text, bool split) {
        const auto bytes = deflater_.flush(text);
        // The inflater only answers once a flush ends; a first half that happens
        // to end like one would be inflated on its own.
        const std::size_t half = split ? bytes.size() / 2 : bytes.size();
        std::vector<unsigned char> first(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(half));
        if (split && ends_a_flush(first)) intact_ = false;
        const bool checked = intact_ && !text.empty() && text.size() <= kMaxInflated && util::utf8_valid(text);
        std::optional<std::string> got;
        if (split) {
            got = deliver(gateway::Message::Kind::binary, first);
            if (!open_) return;
            require(!checked || !got);
            got = deliver(gateway::Message::Kind::binary, std::span(bytes).subspan(half));
        } else {
            got = deliver(gateway::Message::Kind::binary, bytes);
        }
        if (checked) require(open_ && got && *got == text);
        if (text.size() > kMaxInflated) intact_ = false;
    }

    // One message through the connection's reading path; the payload text when it made one.
    std::optional<std::string> deliver(gateway::Message::Kind kind, std::span<const unsigned char> bytes) {
        if (!open_) return std::nullopt;
        auto text = gateway::message_text({kind, bytes}, inflater_, buffer_);
        if (!text) {
            open_ = false;  // the session ends the connection on such an error
            return std::nullopt;
        }
        require(buffer_.size() <= inflater_.max_output());
        if (!*text) return std::nullopt;
        route(**text);
        return std::move(*text);
    }

    void route(std::string_view text) {
        auto envelope = gateway::parse_payload(text);
        // Inflate and parse as one reads UTF-8 text as the two steps do.
        if (util::utf8_valid(text)) {
            auto as_one = gateway::parse_inflated_payload(text);
            require(as_one.has_value() == envelope.has_value());
            if (!as_one) require(as_one.error() == envelope.error());
            else require(as_one->op == envelope->op && as_one->s == envelope->s && as_one->t == envelope->t);
        }
        if (!envelope || envelope->op != static_cast<std::uint64_t>(gateway::Opcode::dispatch) || !envelope->t) return;
        if (*envelope->t == "READY") (void)gateway::is_compact(*envelope->d);
        kestrava::store::apply_dispatch(store_, *envelope->t, *envelope->d);
        // The shell loads a channel's history when it is opened: give every
        // known channel a list, so later message dispatches reach one.
        for (const auto& [id, channel] : store_.channels)
            if (!store_.messages.count(id) && store_.messages.size() < 8) {
                store_.apply_message_page(id, std::nullopt, {});
                break;
            }
    }

    Deflater deflater_;
    gateway::Inflater inflater_;
    std::vector<unsigned char> buffer_;
    kestrava::Store store_;
    bool intact_ = true;
    bool open_ = true;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Connection connection;
    std::size_t start = 0;
    while (start <= input.size() && connection.open()) {
        const auto end = std::min(input.find('\x1e', start), input.size());
        connection.receive(input.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}
