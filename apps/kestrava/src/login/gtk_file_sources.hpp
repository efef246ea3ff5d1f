#pragma once
// Files and pictures the composer takes from the desktop, asked for on the
// GTK thread without waiting: the clipboard's file list, PNG image and text,
// and GTK's file chooser for opening files. The answers run on the GTK thread.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrava::gtk_desktop {

struct ClipboardContents {
    std::optional<std::string> uri_list;  // text/uri-list
    std::optional<std::string> png;       // image/png
    std::optional<std::string> text;
};

// False when the GTK thread cannot start (no display); `answer` then never runs.
bool read_clipboard(std::function<void(ClipboardContents)> answer);

// A chooser for several files to open; `chosen` gets them (none when cancelled).
bool choose_files(std::string title, std::function<void(std::vector<std::filesystem::path>)> chosen);

// One named kind of file, by extension (without the dot).
struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;
};
// A chooser for files of the filter's kind (any file without one), several or one.
bool choose_files(std::string title, std::optional<FileFilter> filter, bool several,
                  std::function<void(std::vector<std::filesystem::path>)> chosen);
// A chooser for one file of that kind; `chosen` gets it (none when cancelled).
bool choose_file(std::string title, FileFilter filter, std::function<void(std::optional<std::filesystem::path>)> chosen);

}  // namespace kestrava::gtk_desktop
