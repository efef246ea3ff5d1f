// Web views on the GTK thread: WebKitGTK views in GTK windows reparented as X11
// children of the program's window. Compiled into the web engine's module.
#include <algorithm>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <X11/Xlib.h>

#include "login/gtk_module/module_functions.hpp"

namespace kestrava::gtk_module {
namespace {

using webview::Placement;
using webview::ViewOptions;

// `window.ipc.postMessage(text)` over WebKit's script-message channel.
constexpr const char* kIpcShim =
    "(function(){var h=window.webkit&&window.webkit.messageHandlers&&window.webkit.messageHandlers.kestrava;"
    "if(!h)return;Object.defineProperty(window,'ipc',{value:Object.freeze({postMessage:function(s){"
    "h.postMessage(String(s))}}),writable:false,configurable:false});})();";

Display* x_display() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

// The view's window is a child of a window of another connection, which the
// server destroys with its parent: a request on it may meet an X error, which
// GDK would otherwise end the process for.
class ForeignParentTrap {
public:
    ForeignParentTrap() : display_(gdk_display_get_default()) { gdk_x11_display_error_trap_push(display_); }
    ~ForeignParentTrap() { gdk_x11_display_error_trap_pop_ignored(display_); }
    // Waits until the server has carried out the requests made so far.
    void sync() { gdk_display_sync(display_); }
    ForeignParentTrap(const ForeignParentTrap&) = delete;
    ForeignParentTrap& operator=(const ForeignParentTrap&) = delete;

private:
    GdkDisplay* display_;
};

class GtkView final : public NativeView {
public:
    explicit GtkView(ViewOptions options) : options(std::move(options)) {}

    void apply_frame(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height) override {
        GdkWindow* own = gtk_widget_get_window(window);
        if (!own) return;
        ForeignParentTrap trap;
        const unsigned w = std::max(width, 1u), h = std::max(height, 1u);
        gtk_window_resize(GTK_WINDOW(window), static_cast<int>(w), static_cast<int>(h));
        XMoveResizeWindow(x_display(), gdk_x11_window_get_xid(own), x, y, w, h);
        XFlush(x_display());
    }

    // Only the visible part of the view's window is drawn and takes input.
    void apply_clip(const Placement& visible) override {
        ForeignParentTrap trap;
        if (!visible.clipped) {
            gtk_widget_shape_combine_region(window, nullptr);
            gtk_widget_input_shape_combine_region(window, nullptr);
            return;
        }
        const cairo_rectangle_int_t part{static_cast<int>(visible.left), static_cast<int>(visible.top),
                                         static_cast<int>(visible.right - std::min(visible.left, visible.right)),
                                         static_cast<int>(visible.bottom - std::min(visible.top, visible.bottom))};
        cairo_region_t* region = cairo_region_create_rectangle(&part);
        gtk_widget_shape_combine_region(window, region);
        gtk_widget_input_shape_combine_region(window, region);
        cairo_region_destroy(region);
    }

    void set_hidden(bool hidden) override {
        ForeignParentTrap trap;
        if (hidden) gtk_widget_hide(window);
        else gtk_widget_show_all(window);
        // At once, not when GTK next flushes: the view must not linger over what replaced it.
        trap.sync();
    }

    void load(const std::string& url) override { webkit_web_view_load_uri(view, url.c_str()); }

    void load_html(const std::string& html, const std::string& address) override {
        webkit_web_view_load_alternate_html(view, html.c_str(), address.c_str(), nullptr);
    }

    void set_background(std::array<std::uint8_t, 3> rgb) override {
        const GdkRGBA colour{rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, 1.0};
        webkit_web_view_set_background_color(view, &colour);
    }

    void close() override {
        // No handler may run on the native parts once they are gone.
        if (view) {
            g_signal_handlers_disconnect_by_data(view, this);
            g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view), this);
        }
        if (window) {
            g_signal_handlers_disconnect_by_data(window, this);
            ForeignParentTrap trap;
            gtk_widget_destroy(window);
            // Gone from the server before the owner's next step, which may destroy the parent.
            trap.sync();
        }
    }

    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    ViewOptions options;
};

void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* native = static_cast<GtkView*>(data);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    // WebKit drops the script context it reads messages with after 10 idle
    // seconds and makes a new one for the next; kept for the whole run, the
    // context is made once (and its teardown, whose shared pointers the
    // sanitizer build misreads as ours, never runs).
    static JSCContext* const kept_context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
    (void)kept_context;
    if (!jsc_value_is_string(value) || !native->options.on_message) return;
    gchar* text = jsc_value_to_string(value);
    const gchar* uri = webkit_web_view_get_uri(native->view);
    native->options.on_message(text ? text : "", uri ? uri : "");
    g_free(text);
}

void report_refused_download(const std::function<void(const std::string&)>& refused, const gchar* uri) {
    if (refused) refused(uri ? uri : "");
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
    auto* native = static_cast<GtkView*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        // Downloads are refused: only what the view can show is taken.
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
            webkit_policy_decision_ignore(decision);
            report_refused_download(native->options.on_download_refused,
                                    webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response)));
        } else {
            webkit_policy_decision_use(decision);
        }
        return TRUE;
    }
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string url = uri ? uri : "";
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        if (native->options.on_new_window) native->options.on_new_window(url);
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (native->options.on_navigation && !native->options.on_navigation(url)) webkit_policy_decision_ignore(decision);
    else webkit_policy_decision_use(decision);
    return TRUE;
}

// A download that starts without a response to decide on (a link with "download", say).
void on_download(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    webkit_download_cancel(download);
    const auto& refused = *static_cast<std::function<void(const std::string&)>*>(data);
    report_refused_download(refused, webkit_uri_request_get_uri(webkit_download_get_request(download)));
}

void delete_download_note(gpointer data, GClosure*) {
    delete static_cast<std::function<void(const std::string&)>*>(data);
}

// Every request of the own scheme gets the current page, never cached.
void on_own_scheme(WebKitURISchemeRequest* request, gpointer data) {
    const std::string page = (*static_cast<std::function<std::string()>*>(data))();
    auto* bytes = static_cast<gchar*>(g_memdup2(page.data(), page.size()));
    GInputStream* stream = g_memory_input_stream_new_from_data(bytes, static_cast<gssize>(page.size()), g_free);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(page.size()));
    webkit_uri_scheme_response_set_status(response, 200, nullptr);
    webkit_uri_scheme_response_set_content_type(response, "text/html; charset=utf-8");
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", "text/html; charset=utf-8");
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

void delete_page_source(gpointer data) { delete static_cast<std::function<std::string()>*>(data); }

WebKitWebContext* new_context(const ViewOptions& options) {
    if (!options.data_dir) return webkit_web_context_new_ephemeral();
    const std::string dir = options.data_dir->string();
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new("base-data-directory", dir.c_str(),
                                                                     "base-cache-directory", dir.c_str(), nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    return context;
}

// A click in the view gives it the keyboard: the X focus moves to the view's
// window (keys went to the program's window before) and the page's widget takes it.
gboolean on_button_press(GtkWidget*, GdkEventButton*, gpointer data) {
    auto* native = static_cast<GtkView*>(data);
    if (GdkWindow* own = gtk_widget_get_window(native->window)) {
        ForeignParentTrap trap;
        XSetInputFocus(x_display(), gdk_x11_window_get_xid(own), RevertToParent, CurrentTime);
        XFlush(x_display());
    }
    gtk_widget_grab_focus(GTK_WIDGET(native->view));
    return FALSE;
}

// Escape belongs to the program while its handler is set (it closes the dialog around the view).
gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* native = static_cast<GtkView*>(data);
    if (event->keyval != GDK_KEY_Escape || !native->options.on_escape) return FALSE;
    native->options.on_escape();
    return TRUE;
}

// A loopback test server's own certificate, for its host only.
void trust_loopback_certificate(WebKitWebContext* context, const std::string& certificate_pem,
                                const std::string& host) {
    GTlsCertificate* certificate = g_tls_certificate_new_from_pem(certificate_pem.c_str(), -1, nullptr);
    if (!certificate) return;
    webkit_web_context_allow_tls_certificate_for_host(context, certificate, host.c_str());
    g_object_unref(certificate);
}

WebKitUserContentManager* new_content_manager(GtkView& native) {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    const std::string source = std::string(kIpcShim) + native.options.start_script;
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    g_signal_connect(content, "script-message-received::kestrava", G_CALLBACK(on_script_message), &native);
    webkit_user_content_manager_register_script_message_handler(content, "kestrava");
    return content;
}

}  // namespace

std::expected<std::shared_ptr<NativeView>, std::string> build_view(ViewOptions options,
                                                                   std::string trusted_loopback_host) {
    auto native = std::make_shared<GtkView>(std::move(options));
    WebKitWebContext* context = new_context(native->options);
    // The note outlives the view's handlers: the context may end after them.
    g_signal_connect_data(context, "download-started", G_CALLBACK(on_download),
                          new std::function<void(const std::string&)>(native->options.on_download_refused),
                          delete_download_note, GConnectFlags{});
    if (native->options.own_scheme_page)
        webkit_web_context_register_uri_scheme(context, "kestrava", on_own_scheme,
                                               new std::function<std::string()>(native->options.own_scheme_page),
                                               delete_page_source);
    if (!trusted_loopback_host.empty() && !native->options.loopback_test_certificate.empty())
        trust_loopback_certificate(context, native->options.loopback_test_certificate, trusted_loopback_host);
    WebKitUserContentManager* content = new_content_manager(*native);

    native->view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
    g_object_unref(context);
    g_object_unref(content);
    if (!native->options.user_agent.empty())
        webkit_settings_set_user_agent(webkit_web_view_get_settings(native->view), native->options.user_agent.c_str());
    webkit_settings_set_media_playback_requires_user_gesture(webkit_web_view_get_settings(native->view), FALSE);
    if (const auto& rgb = native->options.background) native->set_background(*rgb);
    g_signal_connect(native->view, "decide-policy", G_CALLBACK(on_decide_policy), native.get());
    g_signal_connect(native->view, "button-press-event", G_CALLBACK(on_button_press), native.get());

    native->window = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_container_add(GTK_CONTAINER(native->window), GTK_WIDGET(native->view));
    g_signal_connect(native->window, "key-press-event", G_CALLBACK(on_key_press), native.get());
    const auto& frame = native->options.frame;
    gtk_window_set_default_size(GTK_WINDOW(native->window), static_cast<int>(std::max(frame.width, 1u)),
                                static_cast<int>(std::max(frame.height, 1u)));
    gtk_widget_realize(native->window);
    GdkWindow* own = gtk_widget_get_window(native->window);
    if (!own) return std::unexpected(std::string("the view's window could not be made"));
    XReparentWindow(x_display(), gdk_x11_window_get_xid(own), static_cast<::Window>(native->options.parent_window),
                    frame.x, frame.y);
    if (native->options.hidden) gtk_widget_show(GTK_WIDGET(native->view));
    else gtk_widget_show_all(native->window);
    native->apply_frame(frame.x, frame.y, frame.width, frame.height);
    webkit_web_view_load_uri(native->view, native->options.url.c_str());
    return native;
}

}  // namespace kestrava::gtk_module
