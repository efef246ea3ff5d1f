/*
 * Performs HTTP requests as coroutines by driving a libcurl multi handle from a Boost.Asio
 * context. perform_transfer loads the HTTP module, fills a Transfer through configure() and awaits
 * CurlService::async_run, which posts the start to the service's strand. From there curl asks for
 * socket and timer waits, their handlers call act(), and drain() collects ended transfers and
 * resumes the coroutines through finish(). The curl callbacks write status, headers and body into
 * the Transfer, and describe() turns a failure into text. end_transfers cancels what is left and
 * runs the context until the waiters are back.
 */
#include "discord/http/transport.hpp"
#include "discord/http/curl_library.hpp"
#include "discord/http/name_lookup.hpp"

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <unordered_map>

#include <fmt/format.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/execution_context.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace discord::http {
namespace asio = boost::asio;
namespace {

// Answers larger than this are refused: the service's answers are far smaller.
constexpr size_t kMaxAnswerBytes = 64u << 20;

// Changes ASCII letters and leaves other bytes alone, whatever the locale; header names need no
// more.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

// Header lines arrive with their line end, so CR and LF are cut at the back: " text/html\r\n"
// becomes "text/html", and a bare "\r\n" becomes empty, which on_header takes as the end of the
// head.
std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// libcurl through the HTTP module; perform_transfer checks that it loaded.
const curl_library::Api& curl() { return **curl_library::seam.module(); }

// Threads for blocking file reads of streamed bodies, off the network thread.
asio::thread_pool& blocking_pool() {
    // Shared by all services of the process: two reads can block at once, and a third waits for a
    // thread.
    static asio::thread_pool pool(2);
    return pool;
}

// One request with all that curl needs while it runs. The easy handle keeps raw pointers into this
// object (error buffer, body bytes, callback data), so it is held by shared_ptr and stays at one
// address until the handle is cleaned up.
struct Transfer {
    ~Transfer() {
        // The easy handle goes first, as it still refers to the header list and the form.
        if (easy) curl().easy_cleanup(easy);
        if (header_list) curl().slist_free_all(header_list);
        if (mime) curl().mime_free(mime);
    }

    CURL* easy = nullptr;
    curl_slist* header_list = nullptr;
    curl_mime* mime = nullptr;
    char error_buffer[CURL_ERROR_SIZE] = {};
    Outgoing request;
    Incoming incoming;
    // Set at the blank line that ends a final answer's head and cleared by the next status line; a
    // failure reports it as got_head.
    bool head_done = false;
    // Set when on_body counts past the limit. When curl refuses an announced length itself, the
    // sign is CURLE_FILESIZE_EXCEEDED instead.
    bool too_large = false;
    // True while the easy handle is in the multi. Code that runs later on the strand checks it
    // before touching the handle.
    bool active = false;
    // abort() ends a transfer with a general curl code, so describe() needs this flag to say
    // "cancelled".
    bool cancelled = false;
    // Bytes handed to the request's body sink, and whether it ended the transfer.
    uint64_t sunk = 0;
    bool sink_stopped = false;

    // Streamed body: the chunk being handed to curl, and the worker read state.
    std::string chunk;
    // How much of the chunk curl has taken; equal to the chunk's size once it is used up.
    size_t chunk_offset = 0;
    // True while a worker reads, so that on_read doesn't ask for a second chunk and get the two
    // out of order.
    bool reading_chunk = false;
    bool stream_ended = false;
    std::optional<std::string> stream_error;

    // Resumes the awaiting coroutine on its own executor.
    std::move_only_function<void(CURLcode)> complete;
};

// Exists once per execution context. The multi, transfers_ and watches_ are used on the strand
// without a lock, apart from construction and shutdown. What other threads touch has its own
// protection: waiting_ a mutex, closing_ an atomic, and the workers' way back the gate.
class CurlService final : public asio::execution_context::service {
public:
    static inline asio::execution_context::id id;

    explicit CurlService(asio::execution_context& context) : service(context) {
        static std::once_flag global_init;
        // Each context builds its own service, but curl's global state is set up once for the
        // process.
        std::call_once(global_init, [] { curl().global_init(CURL_GLOBAL_DEFAULT); });
        multi_ = curl().multi_init();
        curl().multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlService::socket_callback);
        curl().multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
        curl().multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlService::timer_callback);
        curl().multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    }

    // Does nothing more after shutdown(), which has already set multi_ to null.
    ~CurlService() override { close_multi(); }

    void shutdown() override {
        // Comes before all else: a worker that is just posting holds the gate's mutex and is
        // waited for, and a later one finds the gate shut. A file read still in progress isn't
        // waited for.
        close_worker_gate();
        // A waiting coroutine and its transfer hold each other: drop every
        // waiter, in the multi or not started yet, so both are freed.
        for (auto& transfer : take_waiting()) {
            // The handle leaves the multi while its Transfer is certainly alive. Dropping the
            // handler below destroys the coroutine's frame and with it the frame's own pointer to
            // the Transfer.
            if (transfer->active) curl().multi_remove_handle(multi_, transfer->easy);
            transfer->active = false;
            transfer->complete = nullptr;
        }
        transfers_.clear();
        for (auto& [socket, watch] : watches_) release(*watch);
        watches_.clear();
        timer_.reset();
        // The strand's own service may be destroyed before this one.
        strand_.reset();
        close_multi();
    }

    // Ends every transfer: those in the multi at once, later ones as they start.
    void cancel_all() {
        // Set before posting: a transfer started before the posted work is in transfers_ and gets
        // aborted there, and one started later sees the flag in start(). Without a strand no
        // request has come yet, so there is nothing to abort.
        closing_ = true;
        if (!strand_) return;
        asio::post(*strand_, [this] {
            // Walks over a copy, because abort() erases from transfers_.
            auto transfers = transfers_;
            for (auto& [easy, transfer] : transfers) abort(transfer);
        });
    }

    // Binds the service to the executor of its first user; later users of the
    // same context share that strand.
    void bind(const asio::any_io_executor& executor) {
        // Requests on several threads may come first at the same time; one of them creates the
        // strand and the timer.
        std::call_once(bound_, [&] {
            strand_.emplace(asio::make_strand(executor));
            timer_.emplace(*strand_);
        });
    }

    template <typename Token>
    auto async_run(std::shared_ptr<Transfer> transfer, Token&& token) {
        // Makes a transfer awaitable: the handler is stored in the Transfer and called by
        // finish(). This part runs on the caller's executor, so it touches the multi through posts
        // to the strand alone.
        return asio::async_initiate<Token, void(CURLcode)>(
            [this](auto handler, std::shared_ptr<Transfer> transfer) {
                auto slot = asio::get_associated_cancellation_slot(handler);
                auto executor = asio::get_associated_executor(handler, *strand_);
                note_waiting(transfer);
                // Posts the handler rather than calling it, so a coroutine never resumes in the
                // middle of drain() or abort().
                transfer->complete = [handler = std::move(handler), executor](CURLcode code) mutable {
                    asio::post(executor, [handler = std::move(handler), code]() mutable { std::move(handler)(code); });
                };
                if (slot.is_connected()) {
                    // The slot may outlast the transfer, so it holds a weak pointer; a
                    // cancellation that comes after the end finds nothing or an inactive transfer.
                    std::weak_ptr<Transfer> weak = transfer;
                    slot.assign([this, weak](asio::cancellation_type) {
                        asio::post(*strand_, [this, weak] {
                            if (auto transfer = weak.lock()) abort(transfer);
                        });
                    });
                }
                // Posted last, when the handler is in place: a start that fails at once already
                // has someone to tell.
                asio::post(*strand_, [this, transfer] { start(transfer); });
            },
            token, std::move(transfer));
    }

private:
    // The waits on one of curl's sockets. what holds the events curl wants now, the waiting flags
    // say which waits are outstanding, and gone tells a handler that runs late that the socket is
    // no longer ours.
    struct Watch {
        explicit Watch(const asio::any_io_executor& executor, curl_socket_t socket)
            : descriptor(executor, socket) {}
        asio::posix::stream_descriptor descriptor;
        int what = 0;
        bool waiting_read = false;
        bool waiting_write = false;
        bool gone = false;
    };

    void close_multi() {
        if (!multi_) return;
        // Cleaning up the multi closes connections and could call back into the service, whose
        // strand and watches are gone by then, so the callbacks are taken off first.
        curl().multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, nullptr);
        curl().multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, nullptr);
        curl().multi_cleanup(multi_);
        multi_ = nullptr;
    }

    static void release(Watch& watch) {
        // Set before the waits are cancelled, so a handler already queued without an error also
        // leaves the socket alone.
        watch.gone = true;
        boost::system::error_code ignored;
        watch.descriptor.cancel(ignored);
        (void)watch.descriptor.release();  // curl owns and closes the socket
    }

    void start(const std::shared_ptr<Transfer>& transfer) {
        // The service may have been shut down between the post and this call.
        if (!multi_) return;
        // Ends the request through the same path as a finished one, without giving it to curl.
        if (closing_) {
            transfer->cancelled = true;
            finish(transfer, CURLE_ABORTED_BY_CALLBACK);
            return;
        }
        transfer->active = true;
        // Entered before curl gets the handle, so that find() and drain() can know the transfer
        // from the first callback on.
        transfers_[transfer->easy] = transfer;
        if (curl().multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
            transfers_.erase(transfer->easy);
            finish(transfer, CURLE_FAILED_INIT);
        }
    }

    // Leaves alone a transfer that has ended or isn't in the multi. The caller must pass a pointer
    // of its own and not the one stored in transfers_, as that is erased before finish() uses the
    // argument.
    void abort(const std::shared_ptr<Transfer>& transfer) {
        if (!transfer->active) return;
        transfer->cancelled = true;
        curl().multi_remove_handle(multi_, transfer->easy);
        transfers_.erase(transfer->easy);
        finish(transfer, CURLE_ABORTED_BY_CALLBACK);
    }

    // The common end of a transfer that succeeded, failed or was cancelled. The handler is moved
    // out first, so it runs once and the Transfer no longer keeps the coroutine alive. The
    // transfer leaves waiting_ before its coroutine has resumed, which is why end_transfers polls
    // once more at its end.
    void finish(const std::shared_ptr<Transfer>& transfer, CURLcode code) {
        transfer->active = false;
        forget_waiting(*transfer);
        auto complete = std::move(transfer->complete);
        transfer->complete = nullptr;
        if (complete) complete(code);
    }

    void act(curl_socket_t socket, int mask) {
        int running = 0;
        curl().multi_socket_action(multi_, socket, mask, &running);
        // Any event can complete transfers, on this socket or another, and curl reports them
        // nowhere but in its message queue.
        drain();
    }

    void drain() {
        int left = 0;
        while (CURLMsg* message = curl().multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            // Both values are copied out first: the message is no longer valid once the handle is
            // removed from the multi.
            CURL* easy = message->easy_handle;
            CURLcode code = message->data.result;
            auto found = transfers_.find(easy);
            curl().multi_remove_handle(multi_, easy);
            if (found == transfers_.end()) continue;
            // Takes its own pointer, since erasing the entry might drop the last one before
            // finish() runs.
            auto transfer = found->second;
            transfers_.erase(found);
            finish(transfer, code);
        }
    }

    static int socket_callback(CURL*, curl_socket_t socket, int what, void* self, void*) {
        static_cast<CurlService*>(self)->on_socket(socket, what);
        return 0;
    }

    static int timer_callback(CURLM*, long timeout_ms, void* self) {
        static_cast<CurlService*>(self)->on_timer(timeout_ms);
        return 0;
    }

    void on_socket(curl_socket_t socket, int what) {
        if (what == CURL_POLL_REMOVE) {
            auto found = watches_.find(socket);
            if (found == watches_.end()) return;
            // Lets go of the socket without closing it and forgets its number, as the system may
            // give the same number to the next connection, which then gets a new Watch.
            release(*found->second);
            watches_.erase(found);
            return;
        }
        auto& watch = watches_[socket];
        if (!watch) watch = std::make_shared<Watch>(*strand_, socket);
        // Arms just what is missing: when curl goes from reading to reading and writing, the
        // outstanding read wait stays and a write wait joins it.
        watch->what = what;
        arm(socket, watch);
    }

    // A wait reports one event, so its handler arms the next after telling curl. A wait curl has
    // lost interest in isn't cancelled; its handler sees the changed mask and returns. The
    // handlers hold the Watch, because act() can lead to on_socket erasing it from watches_.
    void arm(curl_socket_t socket, const std::shared_ptr<Watch>& watch) {
        if ((watch->what & CURL_POLL_IN) && !watch->waiting_read) {
            watch->waiting_read = true;
            watch->descriptor.async_wait(asio::posix::stream_descriptor::wait_read,
                                         [this, socket, watch](boost::system::error_code error) {
                                             watch->waiting_read = false;
                                             if (error || watch->gone || !(watch->what & CURL_POLL_IN)) return;
                                             act(socket, CURL_CSELECT_IN);
                                             if (!watch->gone) arm(socket, watch);
                                         });
        }
        if ((watch->what & CURL_POLL_OUT) && !watch->waiting_write) {
            watch->waiting_write = true;
            watch->descriptor.async_wait(asio::posix::stream_descriptor::wait_write,
                                         [this, socket, watch](boost::system::error_code error) {
                                             watch->waiting_write = false;
                                             if (error || watch->gone || !(watch->what & CURL_POLL_OUT)) return;
                                             act(socket, CURL_CSELECT_OUT);
                                             if (!watch->gone) arm(socket, watch);
                                         });
        }
    }

    void on_timer(long timeout_ms) {
        if (!timer_) return;
        if (timeout_ms < 0) {
            timer_->cancel();
            return;
        }
        // Setting a new expiry cancels the earlier wait, so one time-out counts at a time. A
        // time-out of 0 also goes through the timer, because curl must not be called back from
        // inside its own timer callback.
        timer_->expires_after(std::chrono::milliseconds(timeout_ms));
        timer_->async_wait([this](boost::system::error_code error) {
            if (!error && multi_) act(CURL_SOCKET_TIMEOUT, 0);
        });
    }

public:
    // Hands a streamed body's next chunk, read on the worker pool, back to curl.
    void fetch_chunk(const std::shared_ptr<Transfer>& transfer) {
        transfer->reading_chunk = true;
        // The read keeps the stream alive but not the transfer, so a request that ends meanwhile
        // is freed without waiting for the disk. The gate is shared for the same reason: this may
        // be gone when the read returns, and the gate is what tells.
        std::weak_ptr<Transfer> weak = transfer;
        std::shared_ptr<BodyStream> stream = transfer->request.stream;
        asio::post(blocking_pool(), [this, gate = worker_gate_, weak, stream] {
            auto chunk = stream->next_chunk();
            // The context may be going away while the file was read: post only
            // while the gate is open, and let the strand copy die inside it.
            std::lock_guard lock(gate->mutex);
            if (!gate->open) return;
            asio::post(*strand_, [this, weak, chunk = std::move(chunk)]() mutable {
                auto transfer = weak.lock();
                // The transfer ended or was cancelled during the read; its chunk is dropped.
                if (!transfer || !transfer->active) return;
                transfer->reading_chunk = false;
                if (!chunk) {
                    transfer->stream_error = std::move(chunk.error());
                } else if (chunk->empty()) {
                    transfer->stream_ended = true;
                } else {
                    transfer->chunk = std::move(*chunk);
                    transfer->chunk_offset = 0;
                }
                // Curl may call on_read from inside this call, so the chunk, the end or the error
                // has to be stored before it. Such a call can also end the transfer without any
                // socket event, hence the drain() after it.
                curl().easy_pause(transfer->easy, CURLPAUSE_CONT);
                drain();
            });
        });
    }

    std::shared_ptr<Transfer> find(CURL* easy) {
        auto found = transfers_.find(easy);
        return found == transfers_.end() ? nullptr : found->second;
    }

private:
    // Lets a worker that finished a read hand its result back only while the
    // service is alive; shutdown closes it before the strand goes.
    struct WorkerGate {
        std::mutex mutex;
        bool open = true;
    };

    // Every transfer whose coroutine waits for it, from the start of async_run
    // to its completion; shutdown frees the ones left.
    void note_waiting(const std::shared_ptr<Transfer>& transfer) {
        // async_run adds entries from the caller's thread while the strand removes others.
        std::lock_guard lock(waiting_mutex_);
        waiting_[transfer.get()] = transfer;
    }
public:
    bool any_waiting() {
        std::lock_guard lock(waiting_mutex_);
        return !waiting_.empty();
    }

private:
    void forget_waiting(const Transfer& transfer) {
        std::lock_guard lock(waiting_mutex_);
        waiting_.erase(&transfer);
    }
    std::vector<std::shared_ptr<Transfer>> take_waiting() {
        std::lock_guard lock(waiting_mutex_);
        // Gives back owning pointers and empties the list under the lock, so that shutdown
        // destroys the handlers with the mutex free.
        std::vector<std::shared_ptr<Transfer>> left;
        for (auto& [raw, weak] : waiting_)
            if (auto transfer = weak.lock()) left.push_back(std::move(transfer));
        waiting_.clear();
        return left;
    }

    void close_worker_gate() {
        std::lock_guard lock(worker_gate_->mutex);
        worker_gate_->open = false;
    }

    CURLM* multi_ = nullptr;
    std::shared_ptr<WorkerGate> worker_gate_ = std::make_shared<WorkerGate>();
    std::once_flag bound_;
    // Empty until the first request binds the service and again after shutdown.
    std::optional<asio::strand<asio::any_io_executor>> strand_;
    std::optional<asio::steady_timer> timer_;
    // The transfers that are in the multi, by handle; this map keeps them alive while curl works
    // on them.
    std::unordered_map<CURL*, std::shared_ptr<Transfer>> transfers_;
    std::unordered_map<curl_socket_t, std::shared_ptr<Watch>> watches_;
    std::mutex waiting_mutex_;
    // Weak, so that the list itself doesn't keep an ended request alive.
    std::unordered_map<const Transfer*, std::weak_ptr<Transfer>> waiting_;
    std::atomic<bool> closing_ = false;
};

// What on_read gets from curl. It lives in the frame of perform_transfer, so the handle must leave
// the multi before that frame is destroyed, as finish() and shutdown() see to.
struct CallbackContext {
    Transfer* transfer;
    CurlService* service;
};

// Curl calls this for each line of each head, including interim answers and redirects. A status
// line throws away the headers before it, so what remains belongs to the last answer.
size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        transfer.incoming.headers.clear();
        transfer.head_done = false;
        size_t space = line.find(' ');
        if (space != std::string_view::npos && line.size() >= space + 4) {
            uint16_t status = 0;
            // For "HTTP/2 200" the space is at 6 and the digits start at 7: 2, then 2 * 10 + 0 =
            // 20, then 20 * 10 + 0 = 200.
            for (char c : line.substr(space + 1, 3)) status = static_cast<uint16_t>(status * 10 + (c - '0'));
            transfer.incoming.status = status;
        }
    } else if (trim_blanks(line).empty()) {
        // The blank line after an interim 1xx answer doesn't count, as the real head is still to
        // come.
        if (transfer.incoming.status >= 200) transfer.head_done = true;
    } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
        std::string name(line.substr(0, colon));
        // Stored in lower case, whatever the server sent.
        std::transform(name.begin(), name.end(), name.begin(), ascii_lower);
        transfer.incoming.headers.push_back({std::move(name), std::string(trim_blanks(line.substr(colon + 1)))});
    }
    return size * count;
}

// Body bytes go to the request's sink or, without a sink or from status 400 on, into
// incoming.body. Returning 0 for a block that isn't empty makes curl fail the transfer, and the
// flag set just before tells describe() the reason.
size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    if (transfer.request.body_sink && transfer.incoming.status < 400) {
        // Counted before the sink sees the block, so the one that crosses the limit isn't handed
        // over: with a limit of 100 and 90 taken, a block of 20 makes 110 and ends the transfer. A
        // sink without a limit takes any amount.
        transfer.sunk += size * count;
        if (transfer.request.max_body_bytes && transfer.sunk > *transfer.request.max_body_bytes) {
            transfer.too_large = true;
            return 0;
        }
        if (!transfer.request.body_sink(std::string_view(data, size * count))) {
            transfer.sink_stopped = true;
            return 0;
        }
        return size * count;
    }
    const uint64_t limit = transfer.request.max_body_bytes.value_or(kMaxAnswerBytes);
    if (transfer.incoming.body.empty()) {
        // One allocation for a body of announced length.
        curl_off_t announced = -1;
        if (curl().easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
            announced > 0 && static_cast<uint64_t>(announced) <= limit)
            transfer.incoming.body.reserve(static_cast<size_t>(announced));
    }
    // Counts what really arrives, which also stops an answer that announced no length.
    if (transfer.incoming.body.size() + size * count > limit) {
        transfer.too_large = true;
        return 0;
    }
    transfer.incoming.body.append(data, size * count);
    return size * count;
}

// Gives curl the rest of the current chunk first and looks at an error or the end after that. With
// nothing at hand it asks a worker for the next chunk and pauses; fetch_chunk wakes the transfer
// again. If curl takes 65536 bytes at a time, a chunk of 262144 lasts four calls and the fifth one
// pauses.
size_t on_read(char* buffer, size_t size, size_t count, void* user) {
    auto& context = *static_cast<CallbackContext*>(user);
    Transfer& transfer = *context.transfer;
    if (transfer.chunk_offset < transfer.chunk.size()) {
        size_t n = std::min(size * count, transfer.chunk.size() - transfer.chunk_offset);
        std::copy_n(transfer.chunk.data() + transfer.chunk_offset, n, buffer);
        transfer.chunk_offset += n;
        return n;
    }
    if (transfer.stream_error) return CURL_READFUNC_ABORT;
    // Zero bytes mean the end of the body to curl.
    if (transfer.stream_ended) return 0;
    if (!transfer.reading_chunk) {
        if (auto shared = context.service->find(transfer.easy)) context.service->fetch_chunk(shared);
    }
    return CURL_READFUNC_PAUSE;
}

std::string version_name(long version) {
    switch (version) {
    case CURL_HTTP_VERSION_1_0: return "HTTP/1.0";
    case CURL_HTTP_VERSION_1_1: return "HTTP/1.1";
    case CURL_HTTP_VERSION_2_0: return "HTTP/2.0";
    case CURL_HTTP_VERSION_3: return "HTTP/3.0";
    default: return "HTTP/?";
    }
}

bool request_sets(const Outgoing& request, std::string_view name) {
    return std::any_of(request.headers.begin(), request.headers.end(),
                       [&](const Header& header) { return same_name(header.name, name); });
}

void add_header(Transfer& transfer, std::string_view name, std::string_view value) {
    std::string line;
    line.reserve(name.size() + value.size() + 2);
    line.append(name);
    // "Name;" sends a header with an empty value; "Name:" would remove it.
    if (value.empty()) {
        line += ';';
    } else {
        line += ": ";
        line.append(value);
    }
    // Curl copies the line, so the local string may go.
    transfer.header_list = curl().slist_append(transfer.header_list, line.c_str());
}

// The form as the multipart body of the transfer; false when curl refuses it
// or a content type is not a MIME type.
bool attach_form(Transfer& transfer, const Form& form) {
    // Kept in the Transfer at once, so its destructor frees the form on the failing returns below
    // too.
    transfer.mime = curl().mime_init(transfer.easy);
    if (!transfer.mime) return false;
    for (const FormPart& field : form) {
        curl_mimepart* part = curl().mime_addpart(transfer.mime);
        // The data goes in with its size, so a part may contain zero bytes.
        if (!part || curl().mime_name(part, field.name.c_str()) != CURLE_OK ||
            curl().mime_data(part, field.data.data(), field.data.size()) != CURLE_OK)
            return false;
        if (field.file_name && curl().mime_filename(part, field.file_name->c_str()) != CURLE_OK) return false;
        if (field.content_type &&
            (!is_mime_type(*field.content_type) || curl().mime_type(part, field.content_type->c_str()) != CURLE_OK))
            return false;
    }
    return curl().easy_setopt(transfer.easy, CURLOPT_MIMEPOST, transfer.mime) == CURLE_OK;
}

// Sets up the easy handle; false when curl refuses (no handle).
bool configure(Transfer& transfer, const ClientConfig& client, CallbackContext& context) {
    // Stored in the Transfer straight away, so the handle is freed even when configure() fails
    // further down.
    CURL* easy = transfer.easy = curl().easy_init();
    if (!easy) return false;
    const Outgoing& request = transfer.request;
    curl().easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl().easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error_buffer);
    // Keeps curl from using signals for its time-outs, which would disturb a program with several
    // threads.
    curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A transfer removed while its name lookup runs leaves the resolver thread
    // to end by itself (it frees its own state when getaddrinfo returns)
    // instead of joining it: closing or cancelling never waits for a lookup
    // that does not answer. Safe as the module, and libcurl with it, is never
    // unloaded.
    curl().easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &on_header);
    curl().easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &on_body);
    curl().easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl().easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // An answer announcing more than the limit fails before its body is read.
    if (!request.body_sink)
        curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(std::min(request.max_body_bytes.value_or(kMaxAnswerBytes), kMaxAnswerBytes)));
    else if (request.max_body_bytes)
        curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(*request.max_body_bytes));
    curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.value_or(client.timeout).count()));
    if (!client.user_agent.empty()) curl().easy_setopt(easy, CURLOPT_USERAGENT, client.user_agent.c_str());
    if (client.follow_redirects) {
        curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl().easy_setopt(easy, CURLOPT_MAXREDIRS, client.max_redirects);
        // The first address may be http, but a redirect must lead to https; another scheme ends
        // with CURLE_UNSUPPORTED_PROTOCOL, which describe() recognises by the redirect count.
        curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    }
    if (client.trusted_certificates) {
        // The blob's pointer isn't const, though curl just copies from it because of the flag; the
        // certificates needn't outlive this call.
        curl_blob blob{const_cast<char*>(client.trusted_certificates->data()), client.trusted_certificates->size(),
                       CURL_BLOB_COPY};
        curl().easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }

    for (const auto& header : client.default_headers) {
        // A header the request sets itself takes the place of the default instead of being sent
        // twice.
        if (!request_sets(request, header.name)) add_header(transfer, header.name, header.value);
    }
    for (const auto& header : request.headers) add_header(transfer, header.name, header.value);
    // No "Expect: 100-continue" round trip before large bodies.
    transfer.header_list = curl().slist_append(transfer.header_list, "Expect:");

    const std::string& method = request.method;
    // One source supplies the body, in this order: the form, the shared bytes, the text, the
    // stream. The view points into transfer.request, which lives as long as the handle; curl
    // doesn't copy these bytes.
    std::optional<std::string_view> body;
    if (request.form) {
        // curl writes the Content-Type with its boundary itself.
        if (!attach_form(transfer, *request.form)) return false;
        if (method != "POST") curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (request.shared_bytes) {
        body.emplace(reinterpret_cast<const char*>(request.shared_bytes->data()), request.shared_bytes->size());
    } else if (request.body) {
        body.emplace(*request.body);
    } else if (!request.stream && (method == "POST" || method == "PUT")) {
        body.emplace("");
    }
    if (body) {
        // With the size given, curl doesn't look for a terminating zero, so bodies may contain
        // zero bytes.
        curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
        curl().easy_setopt(easy, CURLOPT_POSTFIELDS, body->data());
        // curl would label a body as a form otherwise.
        if (!request_sets(request, "content-type"))
            transfer.header_list = curl().slist_append(transfer.header_list, "Content-Type:");
        // The body option alone makes the request a POST; this changes the method's name and
        // leaves the body as it is.
        if (method != "POST") curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (request.stream) {
        curl().easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl().easy_setopt(easy, CURLOPT_READFUNCTION, &on_read);
        curl().easy_setopt(easy, CURLOPT_READDATA, &context);
        curl().easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(request.stream_length));
        if (method != "PUT") curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (method == "HEAD") {
        // Setting HEAD as a mere method name would leave curl waiting for the announced body,
        // which a HEAD answer doesn't have.
        curl().easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method != "GET") {
        curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    // Comes last, after the list is complete. Curl keeps the pointer without copying, so the list
    // stays in the Transfer.
    curl().easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.header_list);
    return true;
}

// Asks the flags before the curl code: a cancelled, refused or oversized transfer ends with a
// general code whose text wouldn't name the reason.
std::string describe(const Transfer& transfer, CURLcode code) {
    if (transfer.cancelled) return "cancelled";
    if (transfer.sink_stopped) return "the body's receiver ended the transfer";
    const bool too_large = transfer.too_large || code == CURLE_FILESIZE_EXCEEDED;
    if (too_large && transfer.request.max_body_bytes)
        return fmt::format("the answer is larger than {} bytes", *transfer.request.max_body_bytes);
    if (too_large) return "the answer is larger than 64 MiB";
    long redirects = 0;
    curl().easy_getinfo(transfer.easy, CURLINFO_REDIRECT_COUNT, &redirects);
    if (code == CURLE_TOO_MANY_REDIRECTS) return "too many redirects";
    if (code == CURLE_UNSUPPORTED_PROTOCOL && redirects > 0) return "redirected to an address that isn't https";
    std::string text = curl().easy_strerror(code);
    std::string detail = transfer.error_buffer;
    // The address (with its query) never becomes part of a message.
    for (size_t at; !transfer.request.url.empty() && (at = detail.find(transfer.request.url)) != std::string::npos;)
        detail.replace(at, transfer.request.url.size(), "the address");
    if (!detail.empty() && detail != text) text += ": " + detail;
    if (transfer.stream_error) text += ": " + *transfer.stream_error;
    return text;
}

}  // namespace

// Accepts type/subtype with any number of parameters and requires the whole text to fit. In
// text/plain; charset="utf-8" the tokens text and plain are read around the slash, then a
// semicolon, a blank, the name, the equals sign and the quoted value, and the text ends there. A
// semicolon with nothing after it is refused, as a parameter name must follow.
bool is_mime_type(std::string_view text) {
    auto is_tchar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    };
    size_t at = 0;
    auto token = [&] {
        size_t start = at;
        while (at < text.size() && is_tchar(text[at])) ++at;
        // An empty token leaves the position unchanged, so quoted() can then try the same place
        // for a parameter's value.
        return at > start;
    };
    auto skip_blanks = [&] {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    };
    auto quoted = [&] {
        if (at >= text.size() || text[at] != '"') return false;
        for (++at; at < text.size(); ++at) {
            if (text[at] == '"') {
                ++at;
                return true;
            }
            if (text[at] == '\\' && at + 1 < text.size()) ++at;  // the escaped byte is checked below
            auto byte = static_cast<unsigned char>(text[at]);
            if ((byte < 0x20 && byte != '\t') || byte == 0x7F) return false;
        }
        return false;
    };
    if (!token() || at >= text.size() || text[at++] != '/' || !token()) return false;
    for (;;) {
        skip_blanks();
        if (at == text.size()) return true;
        if (text[at++] != ';') return false;
        skip_blanks();
        if (!token() || at >= text.size() || text[at++] != '=' || !(token() || quoted())) return false;
    }
}

// Returns the first match, ignoring case. The view points into headers and is valid as long as
// they are unchanged.
std::optional<std::string_view> find_header(const Headers& headers, std::string_view name) {
    for (const auto& header : headers) {
        if (same_name(header.name, name)) return std::string_view(header.value);
    }
    return std::nullopt;
}

namespace {

// Set before the first request asks for the HTTP module (any thread).
std::atomic<bool> module_asked_for = false;

// Until the HTTP module is loaded, a request's host name is looked up first:
// one that does not resolve fails as curl would fail it, and the module stays
// unloaded. Once a name resolved, curl gets what is left of the time-out.
asio::awaitable<std::optional<TransportError>> check_host_before_loading(const ClientConfig& client, Outgoing& request) {
    const auto host = name_lookup::host_to_check(request.url);
    if (!host) co_return std::nullopt;
    const auto timeout = request.timeout.value_or(client.timeout);
    const auto started = std::chrono::steady_clock::now();
    switch (co_await name_lookup::look_up(*host, timeout)) {
    case name_lookup::Outcome::resolves: break;
    case name_lookup::Outcome::unknown_host:
        co_return TransportError{.text = "Couldn't resolve host name: Could not resolve host: " + *host};
    case name_lookup::Outcome::timed_out:
        co_return TransportError{
            .text = fmt::format("Timeout was reached: Resolving timed out after {} milliseconds", timeout.count()),
            .timed_out = true};
    case name_lookup::Outcome::cancelled: co_return TransportError{.text = "cancelled"};
    }
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    // At least one millisecond remains, because curl takes 0 as no time-out: with 10000 ms allowed
    // and 10000 spent, the request gets 1 and not unlimited time.
    request.timeout = std::max(timeout - spent, std::chrono::milliseconds(1));
    co_return std::nullopt;
}

// The exchange itself lives in this file's own namespace with the types its
// frame holds.
asio::awaitable<Exchange> perform_transfer(const ClientConfig& client, Outgoing request) {
    auto executor = co_await asio::this_coro::executor;
    // Several first requests may get past this check together and each look up its own host. A
    // failed lookup leaves the flag unset, so the next request checks again.
    if (!module_asked_for.load(std::memory_order_acquire)) {
        if (auto failure = co_await check_host_before_loading(client, request))
            co_return std::unexpected(std::move(*failure));
        module_asked_for.store(true, std::memory_order_release);
    }
    if (const auto& libcurl = curl_library::seam.module(); !libcurl)
        co_return std::unexpected(TransportError{.text = "couldn't start an HTTP request: " + libcurl.error()});
    auto& service = asio::use_service<CurlService>(asio::query(executor, asio::execution::context));
    service.bind(executor);

    auto transfer = std::make_shared<Transfer>();
    transfer->request = std::move(request);
    // Points at the Transfer owned by this frame, which stays suspended in async_run while curl
    // may still call on_read.
    CallbackContext context{transfer.get(), &service};
    if (!configure(*transfer, client, context))
        co_return std::unexpected(TransportError{.text = "couldn't start an HTTP request"});

    CURLcode code = co_await service.async_run(transfer, asio::use_awaitable);
    Incoming& incoming = transfer->incoming;
    long version = 0;
    // The handle has left the multi but still exists, because the Transfer cleans it up in its
    // destructor.
    curl().easy_getinfo(transfer->easy, CURLINFO_HTTP_VERSION, &version);
    incoming.version = version_name(version);
    if (code != CURLE_OK || transfer->too_large) {
        co_return std::unexpected(TransportError{.got_head = transfer->head_done,
                                                 .status = incoming.status,
                                                 .text = describe(*transfer, code),
                                                 .too_large = transfer->too_large || code == CURLE_FILESIZE_EXCEEDED,
                                                 .timed_out = code == CURLE_OPERATION_TIMEDOUT});
    }
    co_return std::move(incoming);
}

}  // namespace

// The client is held by reference for as long as the coroutine runs, so the caller must keep it
// alive until then; the request is moved into the frame.
asio::awaitable<Exchange> perform(const ClientConfig& client, Outgoing request) {
    return perform_transfer(client, std::move(request));
}

// Runs the context on the calling thread until no request or lookup waits or the bound has passed.
// No other thread may be running the context, since restart() isn't allowed then.
void end_transfers(asio::io_context& context, std::chrono::milliseconds bound) {
    // Asks first whether the service exists, because use_service would create one, and a multi
    // with it, just to close it.
    CurlService* service = asio::has_service<CurlService>(context) ? &asio::use_service<CurlService>(context) : nullptr;
    const bool looked_up = name_lookup::end_lookups(context);
    if (!service && !looked_up) return;
    if (service) service->cancel_all();
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // A context that ran out of work is stopped and would return from run_one_for at once without
    // running the posted cancellations.
    context.restart();
    while (((service && service->any_waiting()) || name_lookup::any_waiting(context)) &&
           std::chrono::steady_clock::now() < deadline)
        context.run_one_for(std::chrono::milliseconds(10));
    context.poll();  // the resumptions handed back last
}

}  // namespace discord::http
