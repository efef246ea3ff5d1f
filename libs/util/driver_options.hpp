#pragma once
// What the program asks of the system's OpenGL driver through its environment,
// and the environment the programs it starts get without that.

#include <string_view>
#include <vector>

namespace util::driver_options {

// Mesa's LLVM-based software renderer compiles each shader variant when it is
// first drawn, about twice as fast without LLVM's optimisation, and the frames
// it then draws cost about 5 % more: sets GALLIVM_PERF to "nopt" unless the
// person set GALLIVM_PERF. The driver reads it once, as it loads: call while
// the process has one thread. True when it set the variable.
bool prefer_quick_shader_compiles();

// Mesa's software renderer starts a rasterising thread per processor thread.
// Past eight, a window's frames take more CPU time and reach the screen no
// sooner (the voice page with nine cameras, on 15 threads against 8: 34 against
// 25 ms of CPU, 8.8 against 7.9 ms to the screen): sets LP_NUM_THREADS to 8 when
// the processor has more threads, unless the person set LP_NUM_THREADS. Read as
// the driver loads: call while the process has one thread. True when it set it.
inline constexpr unsigned kMostRasteriserThreads = 8;
bool limit_rasteriser_threads(unsigned processor_threads);

// The process's environment less what the two functions above set, ending
// in a null pointer: for the programs it starts (a browser has its own driver
// settings).
std::vector<char*> environment_for_children();

// `environment` (ending in a null pointer) less the entries of variable `name`.
std::vector<char*> environment_without(char* const* environment, std::string_view name);

}  // namespace util::driver_options
