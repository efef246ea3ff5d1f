#include "login/gtk_desktop.hpp"

#include <chrono>
#include <future>

#include <gtk/gtk.h>

#include "login/web_engine.hpp"

namespace kestrava::gtk_desktop {
namespace {

using namespace std::chrono_literals;

constexpr const char* kPngTarget = "image/png";

void give_png(GtkClipboard*, GtkSelectionData* selection, guint, gpointer data) {
    const auto& png = *static_cast<const std::string*>(data);
    gtk_selection_data_set(selection, gdk_atom_intern_static_string(kPngTarget), 8,
                           reinterpret_cast<const guchar*>(png.data()), static_cast<gint>(png.size()));
}

// Another owner took the clipboard (or we replaced our own picture).
void drop_png(GtkClipboard*, gpointer data) { delete static_cast<std::string*>(data); }

bool own_clipboard_png(std::string png) {
    static const GtkTargetEntry targets[] = {{const_cast<gchar*>(kPngTarget), 0, 0}};
    auto* held = new std::string(std::move(png));
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (gtk_clipboard_set_with_data(clipboard, targets, 1, give_png, drop_png, held)) return true;
    delete held;
    return false;
}

struct SaveDialog {
    std::promise<std::optional<std::filesystem::path>> chosen;
};

void on_save_response(GtkDialog* dialog, gint response, gpointer data) {
    std::unique_ptr<SaveDialog> state(static_cast<SaveDialog*>(data));
    std::optional<std::filesystem::path> path;
    if (response == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            path = std::filesystem::path(name);
            g_free(name);
        }
    }
    gtk_widget_destroy(GTK_WIDGET(dialog));
    state->chosen.set_value(std::move(path));
}

void open_save_dialog(const std::string& title, const std::string& default_name, SaveDialog* state) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_current_name(chooser, default_name.c_str());
    if (const gchar* pictures = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES))
        gtk_file_chooser_set_current_folder(chooser, pictures);
    g_signal_connect(dialog, "response", G_CALLBACK(on_save_response), state);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_widget_show(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace

std::expected<void, std::string> GtkDesktop::copy_png(std::string png) {
    auto owned = std::make_shared<std::promise<bool>>();
    auto result = owned->get_future();
    if (!webview::post_to_gtk([owned, png = std::move(png)]() mutable { owned->set_value(own_clipboard_png(std::move(png))); }))
        return std::unexpected(std::string("the desktop's clipboard isn't available"));
    if (result.wait_for(10s) != std::future_status::ready)
        return std::unexpected(std::string("the desktop's clipboard didn't answer"));
    if (!result.get()) return std::unexpected(std::string("the clipboard refused the picture"));
    return {};
}

std::optional<std::filesystem::path> GtkDesktop::choose_save_path(const std::string& title,
                                                                  const std::string& default_name) {
    auto* state = new SaveDialog;
    auto chosen = state->chosen.get_future();
    // The dialog owns `state` from here until its answer.
    if (!webview::post_to_gtk([title, default_name, state] { open_save_dialog(title, default_name, state); })) {
        delete state;
        return std::nullopt;
    }
    return chosen.get();
}

}  // namespace kestrava::gtk_desktop
