#pragma once
// The seam between the program and the web engine's module: WebKitGTK and GTK
// live in a shared module beside the program, loaded when a web view, the
// desktop's clipboard or a file chooser is first asked for, so a start maps
// none of them. The module's functions run on the GTK thread (the program
// starts and names it) unless they say otherwise.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "login/gtk_file_sources.hpp"
#include "login/web_engine.hpp"
#include "util/loadable_module.hpp"

namespace kestrava::gtk_module {

// One web view's native parts, made and used on the GTK thread only; one type
// on both sides of the module.
class __attribute__((visibility("default"))) NativeView {
public:
    virtual ~NativeView() = default;
    virtual void apply_frame(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height) = 0;
    // Shows only the visible part of `placement` when it is clipped.
    virtual void apply_clip(const webview::Placement& placement) = 0;
    virtual void set_hidden(bool hidden) = 0;
    virtual void load(const std::string& url) = 0;
    virtual void load_html(const std::string& html, const std::string& address) = 0;
    virtual void set_background(std::array<std::uint8_t, 3> rgb) = 0;
    // Disconnects every handler and destroys the view's window.
    virtual void close() = 0;
};

inline constexpr std::uint32_t kApiVersion = 2;
inline constexpr const char* kEntryName = "kestrava_gtk_module_api";
inline constexpr const char* kFileName = "kestrava-web.so";

struct Api {
    std::uint32_t version = kApiVersion;
    // Starts GTK on the calling thread (X11 only); false without a display.
    bool (*init_gtk)();
    // GTK's main loop; does not return.
    void (*run_gtk)();
    // Queues `task` on the GTK thread; callable from any thread.
    void (*post)(std::function<void()> task);
    // `trusted_loopback_host`: the host the options' test certificate is trusted for (empty: none).
    std::expected<std::shared_ptr<NativeView>, std::string> (*build_view)(webview::ViewOptions options,
                                                                          std::string trusted_loopback_host);
    // The program owns the clipboard's image/png while it holds `png`.
    bool (*own_clipboard_png)(std::string png);
    void (*open_save_dialog)(std::string title, std::string default_name,
                             std::function<void(std::optional<std::filesystem::path>)> chosen);
    gtk_desktop::ClipboardContents (*read_clipboard)();
    // Files to open, only of the filter's kind when one is given; several or one.
    void (*open_file_dialog)(std::string title, std::optional<gtk_desktop::FileFilter> filter, bool several,
                             std::function<void(std::vector<std::filesystem::path>)> chosen);
};

using EntryFunction = const Api* (*)();

// Where the module is looked for, how it loads, and the module loaded once
// (its failure logged once).
extern const util::loadable_module::Seam<Api> seam;

}  // namespace kestrava::gtk_module

namespace kestrava::webview {

// Runs `task` on the GTK thread with the module's functions; false as post_to_gtk.
bool post_to_module(std::function<void(const gtk_module::Api&)> task);

}  // namespace kestrava::webview
