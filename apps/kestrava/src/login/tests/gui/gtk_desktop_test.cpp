// Copying and saving images through the desktop on the GTK thread: a copied
// picture is read back by another X client as image/png, and the save dialog
// proposes the name and answers with the path the user chose.
#include "login/gtk_desktop.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <future>

#include "login/web_engine.hpp"
#include "media/decode.hpp"
#include "media/tests/image_fixtures.hpp"
#include "support/temp_dir.hpp"
#include "util/file_io.hpp"

namespace {

using namespace std::chrono_literals;
using kestrava::gtk_desktop::GtkDesktop;
namespace media_copy = kestrava::media_copy;
namespace fx = media_fixtures;

// Runs `task` on the GTK thread and waits for it.
template <class T>
T on_gtk(std::function<T()> task) {
    auto done = std::make_shared<std::promise<T>>();
    EXPECT_TRUE(kestrava::webview::post_to_gtk([done, task] { done->set_value(task()); }));
    auto result = done->get_future();
    EXPECT_EQ(result.wait_for(20s), std::future_status::ready);
    return result.get();
}

// What another client reads from the clipboard as image/png.
std::string paste_png() {
    std::string out;
    FILE* pipe = popen("xclip -selection clipboard -t image/png -o", "r");
    if (!pipe) return out;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    return out;
}

TEST(GtkDesktop, ACopiedImageIsReadBackAsPngByAnotherClient) {
    GtkDesktop desktop;
    const std::string gif = fx::gif(3, 2, 4);
    EXPECT_EQ(media_copy::copy_image(gif, desktop), (media_copy::Outcome{"Image copied.", false}));
    const std::string pasted = paste_png();
    auto decoded = kestrava::media::decode_still(pasted);
    ASSERT_TRUE(decoded) << "clipboard held " << pasted.size() << " bytes";
    EXPECT_EQ(kestrava::media::sniff_format(pasted), kestrava::media::ImageFormat::png);
    EXPECT_EQ(decoded->size, (kestrava::media::Size{3, 2}));

    // A second copy replaces the first picture.
    const std::string second = fx::png(5, 4, fx::pattern(5, 4, true));
    ASSERT_TRUE(desktop.copy_png(second));
    EXPECT_EQ(paste_png(), second);
}

// The open save dialog, once the GTK thread has shown it.
GtkFileChooser* open_chooser() {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        auto* found = on_gtk<GtkFileChooser*>([]() -> GtkFileChooser* {
            GList* windows = gtk_window_list_toplevels();
            GtkFileChooser* chooser = nullptr;
            for (GList* at = windows; at; at = at->next)
                if (GTK_IS_FILE_CHOOSER_DIALOG(at->data) && gtk_widget_get_visible(GTK_WIDGET(at->data)))
                    chooser = GTK_FILE_CHOOSER(at->data);
            g_list_free(windows);
            return chooser;
        });
        if (found) return found;
    }
    return nullptr;
}

TEST(GtkDesktop, TheSaveDialogProposesTheNameAndGivesTheChosenPath) {
    GtkDesktop desktop;
    test_support::TempDir dir;
    const std::string gif = fx::gif(3, 2, 2);

    auto saved = std::async(std::launch::async,
                            [&] { return media_copy::save_image("https://cdn.example/a/cat.gif?size=64", gif, desktop); });
    GtkFileChooser* chooser = open_chooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(on_gtk<std::string>([chooser] {
                  gchar* name = gtk_file_chooser_get_current_name(chooser);
                  std::string text = name ? name : "";
                  g_free(name);
                  return text;
              }),
              "cat.gif");
    on_gtk<bool>([chooser, folder = dir.path().string()] {
        gtk_file_chooser_set_current_folder(chooser, folder.c_str());
        gtk_file_chooser_set_current_name(chooser, "kept.gif");
        gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
        return true;
    });
    ASSERT_EQ(saved.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(saved.get(), (media_copy::Outcome{"Image saved.", false}));
    EXPECT_EQ(*util::read_file(dir / "kept.gif"), gif);

    // Cancelled: nothing is written and nothing is said.
    auto cancelled = std::async(std::launch::async, [&] { return media_copy::save_image("https://cdn/x.png", gif, desktop); });
    chooser = open_chooser();
    ASSERT_NE(chooser, nullptr);
    on_gtk<bool>([chooser] {
        gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
        return true;
    });
    ASSERT_EQ(cancelled.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(cancelled.get(), std::nullopt);
}

}  // namespace
