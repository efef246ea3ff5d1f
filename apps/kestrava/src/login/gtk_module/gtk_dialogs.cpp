// The desktop's clipboard and GTK's file choosers, on the GTK thread. Compiled
// into the web engine's module.
#include <algorithm>
#include <memory>

#include <gtk/gtk.h>

#include "login/gtk_module/module_functions.hpp"

namespace kestrava::gtk_module {
namespace {

using gtk_desktop::ClipboardContents;
using gtk_desktop::FileFilter;

constexpr const char* kPngTarget = "image/png";

// GTK calls this each time a program asks for the picture, so the string must stay unchanged until
// drop_png deletes it.
void give_png(GtkClipboard*, GtkSelectionData* selection, guint, gpointer data) {
    const auto& png = *static_cast<const std::string*>(data);
    // The 8 is the size of one unit in bits: plain bytes, with no byte order to convert. GTK takes
    // a copy, so the held string can serve the next request too.
    gtk_selection_data_set(selection, gdk_atom_intern_static_string(kPngTarget), 8,
                           reinterpret_cast<const guchar*>(png.data()), static_cast<gint>(png.size()));
}

// Another owner took the clipboard (or we replaced our own picture).
void drop_png(GtkClipboard*, gpointer data) { delete static_cast<std::string*>(data); }

// GTK runs its main loop while it waits for the owner's answer, so other events and posted tasks
// may run before this returns.
std::optional<std::string> contents_of(GtkClipboard* clipboard, const char* target) {
    GtkSelectionData* data = gtk_clipboard_wait_for_contents(clipboard, gdk_atom_intern_static_string(target));
    if (!data) return std::nullopt;
    std::optional<std::string> out;
    const gint length = gtk_selection_data_get_length(data);
    // The length is negative when the owner could not deliver and 0 for empty contents; both leave
    // the result without a value.
    if (length > 0) out.emplace(reinterpret_cast<const char*>(gtk_selection_data_get_data(data)), static_cast<std::size_t>(length));
    gtk_selection_data_free(data);
    return out;
}

// Made by open_save_dialog and passed through the signal as a bare pointer; on_save_response takes
// it back and frees it.
struct SaveDialog {
    std::function<void(std::optional<std::filesystem::path>)> chosen;
};

void on_save_response(GtkDialog* dialog, gint response, gpointer data) {
    std::unique_ptr<SaveDialog> state(static_cast<SaveDialog*>(data));
    std::optional<std::filesystem::path> path;
    // Cancel and closing the window arrive here with other response codes and leave the path
    // empty, so the callback hears of them too.
    if (response == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            path = std::filesystem::path(name);
            g_free(name);
        }
    }
    // The name has to be read before this, as the chooser goes with the dialog. The dialog is
    // destroyed before the callback runs, so it is not left on screen meanwhile.
    gtk_widget_destroy(GTK_WIDGET(dialog));
    state->chosen(std::move(path));
}

struct OpenDialog {
    std::function<void(std::vector<std::filesystem::path>)> chosen;
};

void on_open_response(GtkDialog* dialog, gint response, gpointer data) {
    std::unique_ptr<OpenDialog> state(static_cast<OpenDialog*>(data));
    std::vector<std::filesystem::path> paths;
    if (response == GTK_RESPONSE_ACCEPT) {
        // The caller owns both the list and the strings in it: each string is freed once copied
        // into a path, and g_slist_free then frees only the links.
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

// Extensions match in any letter case.
GtkFileFilter* any_case_filter(const FileFilter& filter) {
    // A new filter has a floating reference, which the chooser takes over when the filter is
    // added; nothing here has to release it.
    GtkFileFilter* kinds = gtk_file_filter_new();
    gtk_file_filter_set_name(kinds, filter.name.c_str());
    for (const auto& extension : filter.extensions) {
        std::string pattern = "*.";
        for (const char c : extension) {
            const auto lower = static_cast<char>(g_ascii_tolower(c)), upper = static_cast<char>(g_ascii_toupper(c));
            // A letter becomes a pair in brackets and anything without case stays as it is: "mp4"
            // gives "*.[mM][pP]4".
            pattern += lower == upper ? std::string(1, c) : std::string{'[', lower, upper, ']'};
        }
        gtk_file_filter_add_pattern(kinds, pattern.c_str());
    }
    return kinds;
}

// The state must be of the type that on_response casts to, since the compiler cannot check it
// through the pointer. The handler is connected before the dialog shows, so no answer can come
// without one.
void present_chooser(GtkWidget* dialog, GCallback on_response, gpointer state) {
    g_signal_connect(dialog, "response", on_response, state);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_widget_show(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace

bool own_clipboard_png(std::string png) {
    static const GtkTargetEntry targets[] = {{const_cast<gchar*>(kPngTarget), 0, 0}};
    auto* held = new std::string(std::move(png));
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    // On success GTK holds the string and drop_png frees it later. On failure GTK ignores both
    // callbacks, so the string is deleted here.
    if (gtk_clipboard_set_with_data(clipboard, targets, 1, give_png, drop_png, held)) return true;
    delete held;
    return false;
}

void open_save_dialog(std::string title, std::string default_name,
                      std::function<void(std::optional<std::filesystem::path>)> chosen) {
    // Nothing waits for the user here: the function returns once the dialog shows, and the answer
    // comes through on_save_response.
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    // GTK asks before an existing file is chosen, so an accepted path may name a file that the
    // user agreed to replace.
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_current_name(chooser, default_name.c_str());
    // Null when the user has no pictures folder set; the chooser then starts in GTK's own choice
    // of folder.
    if (const gchar* pictures = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES))
        gtk_file_chooser_set_current_folder(chooser, pictures);
    // The dialog owns its state until its answer.
    present_chooser(dialog, G_CALLBACK(on_save_response), new SaveDialog{std::move(chosen)});
}

// Fills at most one field, in the order file list, PNG, text. A form that is offered but comes
// back empty counts as absent, so the next one is tried.
ClipboardContents read_clipboard() {
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    ClipboardContents contents;
    // Only the forms the owner offers are asked for: some owners (xclip) hand
    // their text out under any name, a file list's too.
    GdkAtom* targets = nullptr;
    gint count = 0;
    // When this is false there is no list to search, and offered() answers false for every name
    // without touching the array.
    const bool listed = gtk_clipboard_wait_for_targets(clipboard, &targets, &count);
    const auto offered = [&](const char* target) {
        const GdkAtom wanted = gdk_atom_intern_static_string(target);
        return listed && std::find(targets, targets + count, wanted) != targets + count;
    };
    if (offered("text/uri-list")) contents.uri_list = contents_of(clipboard, "text/uri-list");
    if (!contents.uri_list && offered(kPngTarget)) contents.png = contents_of(clipboard, kPngTarget);
    // An owner that lists nothing may still give text.
    if (!contents.uri_list && !contents.png && (!listed || gtk_targets_include_text(targets, count)))
        if (gchar* text = gtk_clipboard_wait_for_text(clipboard)) {
            contents.text = text;
            g_free(text);
        }
    // The array belongs to the caller; g_free accepts the null left when nothing was listed.
    g_free(targets);
    return contents;
}

void open_file_dialog(std::string title, std::optional<FileFilter> filter, bool several,
                      std::function<void(std::vector<std::filesystem::path>)> chosen) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    // The response handler reads a list in either case; with several false it holds one path at
    // most.
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), several ? TRUE : FALSE);
    if (filter) gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), any_case_filter(*filter));
    present_chooser(dialog, G_CALLBACK(on_open_response), new OpenDialog{std::move(chosen)});
}

}  // namespace kestrava::gtk_module
