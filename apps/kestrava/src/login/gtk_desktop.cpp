/*
 * Hands clipboard and file-dialog work to the GTK module as posted jobs, then blocks the caller on
 * a promise until the answer comes. A job that can't be posted fails at once.
 */
#include "login/gtk_desktop.hpp"

#include <chrono>
#include <future>

#include "login/web_engine_module.hpp"

namespace kestrava::gtk_desktop {

using namespace std::chrono_literals;

std::expected<void, std::string> GtkDesktop::copy_png(std::string png) {
    // Shared with the job, which may still run after the 10 s wait has given up and then needs a
    // live promise to set.
    auto owned = std::make_shared<std::promise<bool>>();
    auto result = owned->get_future();
    if (!webview::post_to_module([owned, png = std::move(png)](const gtk_module::Api& api) mutable {
            owned->set_value(api.own_clipboard_png(std::move(png)));
        }))
        return std::unexpected(std::string("the desktop's clipboard isn't available"));
    if (result.wait_for(10s) != std::future_status::ready)
        return std::unexpected(std::string("the desktop's clipboard didn't answer"));
    if (!result.get()) return std::unexpected(std::string("the clipboard refused the picture"));
    return {};
}

std::optional<std::filesystem::path> GtkDesktop::choose_save_path(const std::string& title,
                                                                  const std::string& default_name) {
    auto chosen = std::make_shared<std::promise<std::optional<std::filesystem::path>>>();
    auto answer = chosen->get_future();
    if (!webview::post_to_module([title, default_name, chosen](const gtk_module::Api& api) {
            api.open_save_dialog(title, default_name,
                                 [chosen](std::optional<std::filesystem::path> path) { chosen->set_value(std::move(path)); });
        }))
        return std::nullopt;
    // Waits without a limit, as the answer comes only when the dialog's callback runs.
    return answer.get();
}

}  // namespace kestrava::gtk_desktop
