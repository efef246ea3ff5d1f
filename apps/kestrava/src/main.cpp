#include <span>

#include "allocator_options.hpp"
#include "startup.hpp"
#include "window/run_window.hpp"

int main(int argc, char** argv) {
    return kestrava::run_program(std::span<const char* const>(argv, static_cast<size_t>(argc)),
                                 {.set_allocator_options = kestrava::set_allocator_options,
                                  .run_window = [](const kestrava::StartedProgram& started) {
                                      return kestrava::window::run_window(started);
                                  }});
}
