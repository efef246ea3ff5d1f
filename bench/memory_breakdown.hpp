#pragma once
// Where a process's resident memory lies, from /proc/self/smaps: each mapping's
// resident size summed by what it holds (the GL driver, GTK and WebKitGTK, ICU, FFmpeg and its codecs,
// the voice media module, font files, the program, other libraries, thread stacks, the heap and other
// anonymous memory). Thread stacks are the anonymous mappings right above a
// one-page guard mapping, as glibc lays them out.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace startup_probe {

// The resident size in KiB from /proc/self/status's VmRSS line alone: cheap
// enough to read inside a timed start (the full breakdown walks every mapping).
inline std::string resident_kib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::to_string(std::strtoull(line.c_str() + 6, nullptr, 10));
    return "0";
}

inline std::string_view mapping_kind(std::string_view path, std::string_view program) {
    const auto has = [&](std::string_view part) { return path.find(part) != std::string_view::npos; };
    if (path.empty()) return "heap-and-anonymous";
    if (path == "[heap]") return "heap-and-anonymous";
    if (path == "[stack]") return "thread-stacks";
    if (has("/dri/") || has("libLLVM") || has("libgallium") || has("libGL") || has("libEGL") || has("libglapi") ||
        has("libdrm") || has("libepoxy"))
        return "gl-driver";
    if (has("libwebkit2gtk") || has("libjavascriptcoregtk") || has("libgtk-3") || has("libgdk-3") || has("libsoup"))
        return "gtk-webkitgtk";
    if (has("libicu")) return "icu";
    // FFmpeg and the codec libraries it pulls in.
    if (has("libavcodec") || has("libavformat") || has("libavutil") || has("libswresample") || has("libswscale") ||
        has("libx264") || has("libx265") || has("libvpx") || has("libdav1d") || has("libaom") || has("libSvtAv1") ||
        has("librav1e") || has("libcodec2") || has("libzvbi") || has("libva") ||
        has("libvdpau") || has("libOpenCL") || has("libmfx") || has("libzmq") || has("libbluray") ||
        has("libgme") || has("libopenmpt") || has("libssh") || has("libsrt") || has("libchromaprint") ||
        has("librabbitmq") || has("libjxl") || has("libxvid") || has("libmp3lame") || has("libtheora") ||
        has("libtwolame") || has("libshine") || has("libspeex") || has("libgsm") || has("libopenjp2") ||
        has("libsnappy") || has("libaribb24") || has("libvorbis") || has("libogg"))
        return "ffmpeg-and-codecs";
    // The voice media module and the libraries only it links (PulseAudio comes with SDL).
    if (has("kestrava-voice-media") || has("libopenh264") || has("libwebrtc_audio_processing") || has("libv4l"))
        return "voice-media";
    if (path.ends_with(".ttf") || path.ends_with(".ttc") || path.ends_with(".otf")) return "font-files";
    if (path == program) return "program";
    if (has(".so")) return "other-libraries";
    if (path.starts_with("[")) return "kernel-mappings";
    return "other-files";
}

// Resident KiB by kind.
inline std::map<std::string, std::uint64_t> resident_by_kind() {
    std::map<std::string, std::uint64_t> kib;
    std::error_code error;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
    std::ifstream smaps("/proc/self/smaps");
    std::string kind;
    std::uint64_t last_end = 0;
    bool after_guard = false;
    for (std::string line; std::getline(smaps, line);) {
        const auto dash = line.find('-');
        const auto space = line.find(' ');
        const bool header = dash != std::string::npos && space != std::string::npos && dash < space &&
                            line.find_first_not_of("0123456789abcdef") == dash;
        if (header) {
            std::istringstream fields(line);
            std::string range, perms, offset, device, inode, path;
            fields >> range >> perms >> offset >> device >> inode;
            std::getline(fields >> std::ws, path);
            const std::uint64_t start = std::stoull(range.substr(0, dash), nullptr, 16);
            const std::uint64_t end = std::stoull(range.substr(dash + 1), nullptr, 16);
            kind = mapping_kind(path, program);
            if (path.empty() && after_guard && start == last_end) kind = "thread-stacks";
            after_guard = path.empty() && perms == "---p" && end - start == 4096;
            last_end = end;
        } else if (line.starts_with("Rss:")) {
            kib[kind] += std::stoull(line.substr(4));
        }
    }
    return kib;
}

// Shared objects mapped into the process, from /proc/self/maps.
inline std::size_t mapped_library_count() {
    std::set<std::string> paths;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        if (path.find(".so") != std::string::npos) paths.insert(path);
    }
    return paths.size();
}

}  // namespace startup_probe
