// The web engine module's one exported symbol: the table of its functions.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "login/gtk_module/module_functions.hpp"

namespace kestrava::gtk_module {

namespace {

bool init_gtk() {
    // The views are X11 children of the program's window.
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) return false;
    // A view's parent is the program's window, which may be gone before GTK's
    // thread next draws: the server's BadDrawable for that drawing must not end
    // the process, as GDK does for an error outside a trap. This trap stays.
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    return true;
}

gboolean run_task(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) { delete static_cast<std::function<void()>*>(data); }

void post(std::function<void()> task) {
    g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)), delete_task);
}

constexpr Api kApi{kApiVersion, init_gtk, gtk_main, post, build_view, own_clipboard_png,
                   open_save_dialog, read_clipboard, open_file_dialog};

}  // namespace

}  // namespace kestrava::gtk_module

extern "C" __attribute__((visibility("default"))) const kestrava::gtk_module::Api* kestrava_gtk_module_api() {
    return &kestrava::gtk_module::kApi;
}
