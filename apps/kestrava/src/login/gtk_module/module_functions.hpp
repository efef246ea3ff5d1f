/*
 * Declares the view, clipboard and dialog functions so that the module's table can point to them
 * from another source. A changed signature must still fit the table's field.
 */
#pragma once
// What the module's sources give its table of functions.

#include "login/web_engine_module.hpp"

namespace kestrava::gtk_module {

std::expected<std::shared_ptr<NativeView>, std::string> build_view(webview::ViewOptions options,
                                                                   std::string trusted_loopback_host);
bool own_clipboard_png(std::string png);
// Returns before the user answers; the result comes through the callback.
void open_save_dialog(std::string title, std::string default_name,
                      std::function<void(std::optional<std::filesystem::path>)> chosen);
gtk_desktop::ClipboardContents read_clipboard();
void open_file_dialog(std::string title, std::optional<gtk_desktop::FileFilter> filter, bool several,
                      std::function<void(std::vector<std::filesystem::path>)> chosen);

}  // namespace kestrava::gtk_module
