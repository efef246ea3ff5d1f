/*
 * Runs a small HTTPS server on a thread of its own, with a freshly made certificate and a port
 * picked by the system. Each accepted socket gets a coroutine that does the TLS handshake and then
 * reads requests and writes replies until the client leaves or keep-alive ends. The test thread
 * adds routes and reads the request log while the server thread looks them up and appends, so a
 * mutex guards both. The constructor finishes binding before the thread starts, and the destructor
 * stops the loop and joins.
 */
#include "support/fake_service/tls_http_server.hpp"
#include "support/fake_service/http_exchange.hpp"

#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace test_support {
namespace asio = boost::asio;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;

namespace {

// Runs `write` against a memory BIO and copies the text out before the BIO is freed, because
// `data` points into the BIO's own storage.
std::string pem_of(auto write) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<size_t>(size));
    BIO_free(bio);
    return text;
}

// A self-signed P-256 certificate for 127.0.0.1 and localhost: (certificate, key) in PEM.
std::pair<std::string, std::string> make_certificate() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    if (!key || !certificate) throw std::runtime_error("couldn't make a test certificate");
    // X.509 versions count from zero, so 2 means version 3, the first that may carry the
    // extensions added below.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Starting an hour in the past tolerates small clock differences; the certificate then lasts a
    // day from now.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Subject and issuer are the same certificate, as befits a self-signed one.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
    // The signature covers every field, so it has to come after the last change.
    X509_sign(certificate, key, EVP_sha256());
    auto result = std::pair{pem_of([&](BIO* bio) { PEM_write_bio_X509(bio, certificate); }),
                            pem_of([&](BIO* bio) { PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr); })};
    X509_free(certificate);
    EVP_PKEY_free(key);
    return result;
}

}  // namespace

// `context` is declared first and so destroyed last, after the acceptor that refers to it.
struct TlsHttpServer::State {
    asio::io_context context;
    asio::ssl::context tls{asio::ssl::context::tls_server};
    tcp::acceptor acceptor{context};
    std::thread thread;
    std::string certificate;

    mutable std::mutex mutex;
    std::map<std::string, HttpHandler> routes;
    std::vector<HttpRequestSeen> seen;

    // Logs the request even when no route matches. The handler is copied out under the lock but
    // called after it is released, so a handler may itself call on() or requests() without
    // deadlocking.
    HttpReply answer(const HttpRequestSeen& request) {
        HttpHandler handler;
        {
            std::lock_guard lock(mutex);
            seen.push_back(request);
            if (auto found = routes.find(request.path); found != routes.end()) handler = found->second;
        }
        return handler ? handler(request) : HttpReply::empty(404);
    }

    asio::awaitable<void> accept_loop() {
        for (;;) {
            boost::system::error_code error;
            tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, error));
            if (error) co_return;
            asio::co_spawn(context, serve(this, std::move(socket)), asio::detached);
        }
    }

    static asio::awaitable<void> serve(State* self, tcp::socket socket) {
        asio::ssl::stream<tcp::socket> stream(std::move(socket), self->tls);
        boost::system::error_code error;
        co_await stream.async_handshake(asio::ssl::stream_base::server, asio::redirect_error(asio::use_awaitable, error));
        if (error) co_return;
        // The buffer outlives each request: a read may take in bytes of the next one, and they
        // must still be there on the next turn.
        boost::beast::flat_buffer buffer;
        for (;;) {
            bhttp::request<bhttp::string_body> message;
            co_await bhttp::async_read(stream, buffer, message, asio::redirect_error(asio::use_awaitable, error));
            if (error) co_return;
            HttpRequestSeen request = seen_request(message);
            auto response = response_for(self->answer(request), message.version(), message.keep_alive());
            co_await bhttp::async_write(stream, response, asio::redirect_error(asio::use_awaitable, error));
            if (error || !response.keep_alive()) co_return;
        }
    }
};

// The listener is bound before this returns, so base_url() is usable at once. The accept loop is
// spawned before run(), which would otherwise find no work and return.
TlsHttpServer::TlsHttpServer() : state_(std::make_shared<State>()) {
    auto [certificate, key] = make_certificate();
    state_->certificate = certificate;
    state_->tls.use_certificate_chain(asio::buffer(certificate));
    state_->tls.use_private_key(asio::buffer(key), asio::ssl::context::pem);
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    state_->acceptor.open(endpoint.protocol());
    state_->acceptor.bind(endpoint);
    state_->acceptor.listen();
    asio::co_spawn(state_->context, state_->accept_loop(), asio::detached);
    state_->thread = std::thread([state = state_.get()] { state->context.run(); });
}

// Joining before the members go away is what lets the thread and the coroutines use plain State
// pointers.
TlsHttpServer::~TlsHttpServer() {
    state_->context.stop();
    state_->thread.join();
}

std::string TlsHttpServer::base_url() const {
    return "https://127.0.0.1:" + std::to_string(state_->acceptor.local_endpoint().port());
}

const std::string& TlsHttpServer::certificate() const { return state_->certificate; }

// A second call for the same path replaces the earlier handler.
void TlsHttpServer::on(std::string path, HttpHandler handler) {
    std::lock_guard lock(state_->mutex);
    state_->routes[std::move(path)] = std::move(handler);
}

std::vector<HttpRequestSeen> TlsHttpServer::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->seen;
}

}  // namespace test_support
