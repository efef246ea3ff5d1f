// Copying and saving images through the desktop on the GTK thread: a copied
// picture is read back by another X client as image/png, and the save dialog
// proposes the name and answers with the path the user chose.
#include "login/gtk_desktop.hpp"
#include "login/gtk_file_sources.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>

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

// What a command writes out.
std::string output_of(const char* command) {
    std::string out;
    FILE* pipe = popen(command, "r");
    if (!pipe) return out;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// What another client reads from the clipboard as image/png.
std::string paste_png() { return output_of("xclip -selection clipboard -t image/png -o"); }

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

// The visible file chooser, if any; called on the GTK thread.
GtkFileChooser* visible_chooser() {
    GList* windows = gtk_window_list_toplevels();
    GtkFileChooser* chooser = nullptr;
    for (GList* at = windows; at; at = at->next)
        if (GTK_IS_FILE_CHOOSER_DIALOG(at->data) && gtk_widget_get_visible(GTK_WIDGET(at->data)))
            chooser = GTK_FILE_CHOOSER(at->data);
    g_list_free(windows);
    return chooser;
}

// The open save dialog, once the GTK thread has shown it.
GtkFileChooser* open_chooser() {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline)
        if (auto* found = on_gtk<GtkFileChooser*>(visible_chooser)) return found;
    return nullptr;
}

// Answers the open dialog until the save that opened it returns. A file chooser
// still loading the folder it was given drops an answer, so the answer is given
// again; the dialog is looked up afresh each time, as answering destroys it.
template <class Future>
bool answer_until_done(Future& done, gint response) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        on_gtk<bool>([response] {
            if (GtkFileChooser* chooser = visible_chooser()) gtk_dialog_response(GTK_DIALOG(chooser), response);
            return true;
        });
        if (done.wait_for(250ms) == std::future_status::ready) return true;
    }
    return false;
}

// A case that ends early cancels the dialog it left open, so its save returns
// and the future's destructor does not wait for ever.
template <class Future>
struct CancelLeftOpen {
    Future& save;
    ~CancelLeftOpen() {
        if (save.valid() && save.wait_for(0s) != std::future_status::ready) answer_until_done(save, GTK_RESPONSE_CANCEL);
    }
};

// What the clipboard's owner lists, as another client reads it.
std::string listed_targets() { return output_of("xclip -selection clipboard -o -t TARGETS 2>/dev/null"); }

// xclip takes the clipboard in a process of its own after its command returns:
// waits, within a bound, until the clipboard lists just `target`.
bool owned_by_xclip_with(const std::string& target) {
    const auto bound = std::chrono::steady_clock::now() + 10s;
    while (listed_targets() != "TARGETS\n" + target + "\n")
        if (std::chrono::steady_clock::now() > bound) return false;
    return true;
}

// What another client copied, read in the form it offers: xclip serves its
// data under any name asked for, but lists only the one it was given.
TEST(GtkDesktop, TheClipboardIsReadInTheFormItsOwnerOffers) {
    const test_support::TempDir dir;
    const std::string png = fx::png(2, 2, fx::pattern(2, 2, false));
    struct Case {
        const char* offered;  // xclip's -t: none is its text
        std::string data;
        std::optional<std::string> uri_list, png, text;
    };
    for (const Case& c : {Case{nullptr, "pasted words", {}, {}, "pasted words"},
                          Case{"text/uri-list", "file:///tmp/a.txt\r\n", "file:///tmp/a.txt\r\n", {}, {}},
                          Case{"image/png", png, {}, png, {}}}) {
        const auto source = dir.path() / "source";
        ASSERT_TRUE(util::write_file_atomically(source, c.data));
        const std::string command = std::string("xclip -selection clipboard") +
                                    (c.offered ? std::string(" -t ") + c.offered : std::string()) + " " + source.string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ASSERT_TRUE(owned_by_xclip_with(c.offered ? c.offered : "UTF8_STRING")) << listed_targets();
        auto answered = std::make_shared<std::promise<kestrava::gtk_desktop::ClipboardContents>>();
        ASSERT_TRUE(kestrava::gtk_desktop::read_clipboard(
            [answered](kestrava::gtk_desktop::ClipboardContents contents) { answered->set_value(std::move(contents)); }));
        auto contents = answered->get_future();
        ASSERT_EQ(contents.wait_for(20s), std::future_status::ready) << command;
        const auto read = contents.get();
        EXPECT_EQ(read.uri_list, c.uri_list) << command;
        EXPECT_EQ(read.png, c.png) << command;
        EXPECT_EQ(read.text, c.text) << command;
    }
}

TEST(GtkDesktop, TheSaveDialogProposesTheNameAndGivesTheChosenPath) {
    GtkDesktop desktop;
    test_support::TempDir dir;
    const std::string gif = fx::gif(3, 2, 2);

    auto saved = std::async(std::launch::async,
                            [&] { return media_copy::save_image("https://cdn.example/a/cat.gif?size=64", gif, desktop); });
    const CancelLeftOpen<decltype(saved)> cancel_saved{saved};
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
        return true;
    });
    ASSERT_TRUE(answer_until_done(saved, GTK_RESPONSE_ACCEPT));
    EXPECT_EQ(saved.get(), (media_copy::Outcome{"Image saved.", false}));
    EXPECT_EQ(*util::read_file(dir / "kept.gif"), gif);

    // Cancelled: nothing is written and nothing is said.
    auto cancelled = std::async(std::launch::async, [&] { return media_copy::save_image("https://cdn/x.png", gif, desktop); });
    const CancelLeftOpen<decltype(cancelled)> cancel_cancelled{cancelled};
    ASSERT_NE(open_chooser(), nullptr);
    ASSERT_TRUE(answer_until_done(cancelled, GTK_RESPONSE_CANCEL));
    EXPECT_EQ(cancelled.get(), std::nullopt);
}

}  // namespace
