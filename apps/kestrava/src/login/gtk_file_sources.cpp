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

void open_dialog(const std::string& title, const std::optional<FileFilter>& filter, OpenDialog* state) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    // With a filter the chooser asks for one file of that kind.
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), filter ? FALSE : TRUE);
    if (filter) {
        GtkFileFilter* kinds = gtk_file_filter_new();
        gtk_file_filter_set_name(kinds, filter->name.c_str());
        for (const auto& extension : filter->extensions) {
            // Extensions match in any letter case.
            std::string pattern = "*.";
            for (const char c : extension) {
                const auto lower = static_cast<char>(g_ascii_tolower(c)), upper = static_cast<char>(g_ascii_toupper(c));
                pattern += lower == upper ? std::string(1, c) : std::string{'[', lower, upper, ']'};
            }
            gtk_file_filter_add_pattern(kinds, pattern.c_str());
        }
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), kinds);
    }
    g_signal_connect(dialog, "response", G_CALLBACK(on_open_response), state);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_widget_show(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace

bool read_clipboard(std::function<void(ClipboardContents)> answer) {
    return webview::post_to_gtk([answer = std::move(answer)] { answer(read_now()); });
}

namespace {

bool post_open_dialog(std::string title, std::optional<FileFilter> filter,
                      std::function<void(std::vector<std::filesystem::path>)> chosen) {
    auto* state = new OpenDialog{std::move(chosen)};
    // The dialog owns `state` from here until its answer.
    if (!webview::post_to_gtk([title = std::move(title), filter = std::move(filter), state] {
            open_dialog(title, filter, state);
        })) {
        delete state;
        return false;
    }
    return true;
}

}  // namespace

bool choose_files(std::string title, std::function<void(std::vector<std::filesystem::path>)> chosen) {
    return post_open_dialog(std::move(title), std::nullopt, std::move(chosen));
}

bool choose_file(std::string title, FileFilter filter, std::function<void(std::optional<std::filesystem::path>)> chosen) {
    return post_open_dialog(std::move(title), std::move(filter),
                            [chosen = std::move(chosen)](std::vector<std::filesystem::path> paths) {
                                chosen(paths.empty() ? std::nullopt : std::optional(std::move(paths.front())));
                            });
}

}  // namespace kestrava::gtk_desktop
