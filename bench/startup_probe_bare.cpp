// The least window program: SDL's video, a 1280 × 800 window with an OpenGL
// 3.3 core context, one cleared frame presented; reports its resident size
// and where it lies on the file descriptor given as its first argument, then
// ends. Started by bench_startup as the baseline.

#include <SDL.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "memory_breakdown.hpp"

int main(int argc, char** argv) {
    if (argc < 2 || SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
    const int fd = std::atoi(argv[1]);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 800,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    if (!window) return 2;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return 2;
    SDL_GL_SetSwapInterval(1);
    glClearColor(12 / 255.0f, 12 / 255.0f, 12 / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    const std::string line = "first " + startup_probe::resident_kib() + "\n";
    if (const char* out = std::getenv("STARTUP_PROBE_SMAPS")) {
        std::ifstream smaps("/proc/self/smaps");  // where the memory goes; its size reads as 0
        std::ofstream(out) << smaps.rdbuf();
    }
    if (::write(fd, line.data(), line.size()) < 0) return 2;
    for (const auto& [kind, kib] : startup_probe::resident_by_kind()) {
        const std::string part = "part first resident:" + kind + " " + std::to_string(kib) + "\n";
        if (::write(fd, part.data(), part.size()) < 0) return 2;
    }
    std::_Exit(0);
}
