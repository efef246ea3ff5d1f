#include "login/web_engine.hpp"

#include <future>

#include "login/web_engine_module.hpp"
#include "util/loadable_module.hpp"
#include "util/log.hpp"
#include "util/named_thread.hpp"

namespace kestrava::gtk_module {

constinit const util::loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = kApiVersion, .what = "web engine module",
    .build_path = KESTRAVA_WEB_MODULE_BUILD_PATH, .log_target = "kestrava::webview", .what_fails = "web views"};

}  // namespace kestrava::gtk_module

namespace kestrava::webview {

namespace {

using namespace std::chrono_literals;

spdlog::logger& log() {
    static const auto logger = util::log::logger("kestrava::webview");
    return *logger;
}

bool start_gtk() {
    static const bool started = [] {
        const auto& module = gtk_module::seam.module();
        if (!module) return false;
        const gtk_module::Api* api = *module;
        std::promise<bool> ready;
        auto result = ready.get_future();
        auto thread = util::start_named_thread("kestrava-gtk", [&ready, api] {
            const bool ok = api->init_gtk();
            ready.set_value(ok);
            if (ok) api->run_gtk();
        });
        if (!thread) return false;
        thread->detach();
        return result.get();
    }();
    return started;
}

// The host a loopback test server's certificate is trusted for; empty for any other address.
std::string loopback_host(const ViewOptions& options) {
    if (options.loopback_test_certificate.empty()) return {};
    const auto url = parse_url(options.url);
    if (!url) return {};
    std::string host = ascii_lower(url->encoded_host());
    return host == "127.0.0.1" || host == "localhost" ? host : std::string();
}

// Every refused download is logged, whether or not the owner asked to hear of it.
void log_refused_downloads(ViewOptions& options) {
    options.on_download_refused = [refused = std::move(options.on_download_refused)](const std::string& url) {
        log().info("web view: refused a download ({})", log_url(url));
        if (refused) refused(url);
    };
}

}  // namespace

bool post_to_module(std::function<void(const gtk_module::Api&)> task) {
    if (!start_gtk()) return false;
    const gtk_module::Api& api = **gtk_module::seam.module();
    api.post([&api, task = std::move(task)] { task(api); });
    return true;
}

bool post_to_gtk(std::function<void()> task) {
    return post_to_module([task = std::move(task)](const gtk_module::Api&) { task(); });
}

std::expected<std::unique_ptr<WebView>, std::string> WebView::create(ViewOptions options) {
    if (const auto& module = gtk_module::seam.module(); !module) return std::unexpected(module.error());
    log_refused_downloads(options);
    std::string host = loopback_host(options);
    using Built = std::expected<std::shared_ptr<gtk_module::NativeView>, std::string>;
    auto promise = std::make_shared<std::promise<Built>>();
    auto result = promise->get_future();
    const bool posted = post_to_module(
        [promise, options = std::move(options), host = std::move(host)](const gtk_module::Api& api) mutable {
            promise->set_value(api.build_view(std::move(options), std::move(host)));
        });
    if (!posted) return std::unexpected(std::string("GTK could not be started"));
    if (result.wait_for(10s) != std::future_status::ready) return std::unexpected(std::string("GTK did not answer"));
    auto native = result.get();
    if (!native) return std::unexpected(native.error());
    return std::unique_ptr<WebView>(new WebView(std::move(*native)));
}

WebView::~WebView() {
    // The native parts go on the GTK thread; handlers hold no reference to this object.
    post_to_gtk([native = std::move(native_)] { native->close(); });
}

void WebView::set_frame(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height) {
    post_to_gtk([native = native_, x, y, width, height] { native->apply_frame(x, y, width, height); });
}

void WebView::place(const Placement& placement) {
    post_to_gtk([native = native_, placement] {
        native->apply_frame(placement.x, placement.y, static_cast<std::uint32_t>(placement.width),
                            static_cast<std::uint32_t>(placement.height));
        native->apply_clip(placement);
    });
}

void WebView::set_hidden(bool hidden) {
    post_to_gtk([native = native_, hidden] { native->set_hidden(hidden); });
}

void WebView::load_html(std::string html, std::string address) {
    post_to_gtk([native = native_, html = std::move(html), address = std::move(address)] {
        native->load_html(html, address);
    });
}

void WebView::set_background(std::array<std::uint8_t, 3> rgb) {
    post_to_gtk([native = native_, rgb] { native->set_background(rgb); });
}

void WebView::load(std::string url) {
    post_to_gtk([native = native_, url = std::move(url)] { native->load(url); });
}

}  // namespace kestrava::webview
