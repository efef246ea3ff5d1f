/*
 * Sends clipboard reads and file choosers to the web engine module as posted tasks and hands their
 * answers to the caller's callback. The returned bool is that of the posting, not of the user's
 * choice. The choosers share one helper and differ in filter and in how many files they allow.
 */
#include "login/gtk_file_sources.hpp"

#include "login/web_engine_module.hpp"

namespace kestrava::gtk_desktop {

bool read_clipboard(std::function<void(ClipboardContents)> answer) {
    return webview::post_to_module(
        [answer = std::move(answer)](const gtk_module::Api& api) { answer(api.read_clipboard()); });
}

namespace {

bool post_open_dialog(std::string title, std::optional<FileFilter> filter, bool several,
                      std::function<void(std::vector<std::filesystem::path>)> chosen) {
    return webview::post_to_module([title = std::move(title), filter = std::move(filter), several,
                                    chosen = std::move(chosen)](const gtk_module::Api& api) {
        // The lambda is not mutable, so its captures are const here and the call copies them.
        api.open_file_dialog(title, filter, several, chosen);
    });
}

}  // namespace

bool choose_files(std::string title, std::function<void(std::vector<std::filesystem::path>)> chosen) {
    return post_open_dialog(std::move(title), std::nullopt, true, std::move(chosen));
}

bool choose_files(std::string title, std::optional<FileFilter> filter, bool several,
                  std::function<void(std::vector<std::filesystem::path>)> chosen) {
    return post_open_dialog(std::move(title), std::move(filter), several, std::move(chosen));
}

bool choose_file(std::string title, FileFilter filter, std::function<void(std::optional<std::filesystem::path>)> chosen) {
    return post_open_dialog(std::move(title), std::move(filter), false,
                            [chosen = std::move(chosen)](std::vector<std::filesystem::path> paths) {
                                // A cancelled dialog gives an empty list, which becomes no path;
                                // front() is reached only when there is one.
                                chosen(paths.empty() ? std::nullopt : std::optional(std::move(paths.front())));
                            });
}

}  // namespace kestrava::gtk_desktop
