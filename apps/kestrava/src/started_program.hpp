#pragma once
// What start-up hands to the window step.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestrava {

struct StartedProgram {
    bool demo = false;
    std::optional<std::filesystem::path> data_dir;
    // The command line as given (for a restart with the same arguments).
    std::vector<std::string> arguments;
};

}  // namespace kestrava
