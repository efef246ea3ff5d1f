#include "login/gtk_file_sources.hpp"

#include <memory>

#include <gtk/gtk.h>

#include "login/web_engine.hpp"

namespace kestrava::gtk_desktop {
namespace {

std::optional<std::string> contents_of(GtkClipboard* clipboard, const char* target) {
    GtkSelectionData* data = gtk_clipboard_wait_for_contents(clipboard, gdk_atom_intern_static_string(target));
    if (!data) return std::nullopt;
    std::optional<std::string> out;
    const gint length = gtk_selection_data_get_length(data);
    if (length > 0) out.emplace(reinterpret_cast<const char*>(gtk_selection_data_get_data(data)), static_cast<std::size_t>(length));
    gtk_selection_data_free(data);
    return out;
}

ClipboardContents read_now() {
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    ClipboardContents contents;
    contents.uri_list = contents_of(clipboard, "text/uri-list");
    if (!contents.uri_list) contents.png = contents_of(clipboard, "image/png");
    if (!contents.uri_list && !contents.png)
        if (gchar* text = gtk_clipboard_wait_for_text(clipboard)) {
            contents.text = text;
            g_free(text);
        }
    return contents;
}

struct OpenDialog {
    std::function<void(std::vector<std::filesystem::path>)> chosen;
};

void on_open_response(GtkDialog* dialog, gint response, gpointer data) {
    std::unique_ptr<OpenDialog> state(static_cast<OpenDialog*>(data));
    std::vector<std::filesystem::path> paths;
    if (response == GTK_RESPONSE_ACCEPT) {
        GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
        for (GSList* item = names; item; item = item->next) {
            paths.emplace_back(static_cast<const char*>(item->data));
            g_free(item->data);
        }
        g_slist_free(names);
    }
    gtk_widget_destroy(GTK_WIDGET(dialog));
    state->chosen(std::move(paths));
}

void open_dialog(const std::string& title, OpenDialog* state) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), TRUE);
    g_signal_connect(dialog, "response", G_CALLBACK(on_open_response), state);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_widget_show(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace

bool read_clipboard(std::function<void(ClipboardContents)> answer) {
    return webview::post_to_gtk([answer = std::move(answer)] { answer(read_now()); });
}

bool choose_files(std::string title, std::function<void(std::vector<std::filesystem::path>)> chosen) {
    auto* state = new OpenDialog{std::move(chosen)};
    // The dialog owns `state` from here until its answer.
    if (!webview::post_to_gtk([title = std::move(title), state] { open_dialog(title, state); })) {
        delete state;
        return false;
    }
    return true;
}

}  // namespace kestrava::gtk_desktop
