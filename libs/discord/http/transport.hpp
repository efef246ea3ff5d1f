#pragma once
// HTTP exchanges on libcurl's multi interface, driven from the caller's Asio
// runtime: one curl multi per execution context, its sockets watched by Asio,
// and the awaiting coroutine resumed when the transfer completes.
//
// Until a request has loaded the HTTP module (libcurl with its TLS libraries,
// 6.5 MB), each request's host name is looked up first (name_lookup.hpp): a
// name that does not resolve fails the request at once with curl's own error
// ("Couldn't resolve host name"), so an offline client, whose requests could
// never leave the machine, never maps those libraries. The lookup counts against
// the request's time-out and ends with it, with its cancellation and with
// end_transfers. IP literals and requests under a proxy variable go straight to
// curl, as does every request once the module is loaded.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

namespace boost::asio {
class io_context;
}

namespace discord::http {

struct Header {
    std::string name;
    std::string value;
};
using Headers = std::vector<Header>;

// The value of the first header named `name` (ASCII case-insensitive).
std::optional<std::string_view> find_header(const Headers& headers, std::string_view name);

// The settings one client applies to all its requests.
struct ClientConfig {
    std::string user_agent;
    // Sent with every request unless the request sets the same header itself.
    Headers default_headers;
    std::chrono::milliseconds timeout{30000};
    // Off: a redirect answer is handed back as it is. On: only https targets,
    // at most max_redirects hops.
    bool follow_redirects = false;
    long max_redirects = 10;
    // Certificates (PEM) trusted in place of the system's; tests trust the
    // fake service's own with it.
    std::optional<std::string> trusted_certificates;
};

// A request body produced chunk by chunk (read on a worker thread, never on
// the network thread): each call gives the next chunk, an empty chunk at the end.
class BodyStream {
public:
    virtual ~BodyStream() = default;
    virtual std::expected<std::string, std::string> next_chunk() = 0;
};

// One part of a multipart/form-data body: a text field, or a file with its
// file name and content type.
struct FormPart {
    std::string name;
    std::string data;
    std::optional<std::string> file_name;
    std::optional<std::string> content_type;
};
using Form = std::vector<FormPart>;

// Whether `text` is a MIME type as a Content-Type header carries it:
// "type/subtype" tokens with optional "; name=value" parameters.
bool is_mime_type(std::string_view text);

struct Outgoing {
    std::string method = "GET";
    std::string url;
    Headers headers;
    // In-memory body; shared bytes are sent without a copy.
    std::optional<std::string> body;
    std::shared_ptr<const std::vector<uint8_t>> shared_bytes;
    // Streamed body with its announced length.
    std::shared_ptr<BodyStream> stream;
    uint64_t stream_length = 0;
    // multipart/form-data body, its boundary chosen by the transport; shared
    // so that attempts do not copy it.
    std::shared_ptr<const Form> form;
    // Replaces the client's time-out for this request.
    std::optional<std::chrono::milliseconds> timeout;
    // An answer body longer than this fails while it streams in (too_large).
    std::optional<uint64_t> max_body_bytes;
    // Takes the body of an answer below status 400 chunk by chunk, on the
    // network thread, in place of Incoming::body (which then stays empty);
    // returning false ends the transfer as failed. The 64 MiB limit does not
    // apply then, only max_body_bytes when it is set.
    std::function<bool(std::string_view chunk)> body_sink;
};

struct Incoming {
    uint16_t status = 0;
    std::string version;  // "HTTP/1.1", "HTTP/2.0" …
    Headers headers;      // names in lower case
    std::string body;
};

struct TransportError {
    // True when the answer's head had arrived before the failure (a body that
    // could not be read), false when no answer came at all.
    bool got_head = false;
    uint16_t status = 0;
    // The failure and its causes, outermost first, without the request address.
    std::string text;
    // The answer was, or announced to be, larger than the request's size limit
    // (64 MiB unless it names a smaller one) and was not read further.
    bool too_large = false;
    // The request's time-out ran out.
    bool timed_out = false;
};

using Exchange = std::expected<Incoming, TransportError>;

// Runs one exchange on the calling coroutine's execution context. Cancelling
// the awaiting operation aborts the transfer (a TransportError "cancelled").
boost::asio::awaitable<Exchange> perform(const ClientConfig& client, Outgoing request);

// For the end of a runtime whose loop has stopped: every request of the
// context ends at once as cancelled (and so does every request started
// after), and the context runs until their coroutines are handed back, at
// most `bound`. What is still waiting then is freed with the context.
void end_transfers(boost::asio::io_context& context, std::chrono::milliseconds bound);

}  // namespace discord::http
