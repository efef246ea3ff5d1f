#pragma once
// The desktop's side of copying and saving images, on the GTK thread: the
// program owns the clipboard's image/png while it holds the copied picture,
// and the save dialog is GTK's file chooser. Both are called from a worker
// thread, which waits for the GTK thread's answer; the frame never waits.

#include "media/media_copy.hpp"

namespace kestrava::gtk_desktop {

class GtkDesktop final : public media_copy::Desktop {
public:
    std::expected<void, std::string> copy_png(std::string png) override;
    std::optional<std::filesystem::path> choose_save_path(const std::string& title,
                                                          const std::string& default_name) override;
};

}  // namespace kestrava::gtk_desktop
