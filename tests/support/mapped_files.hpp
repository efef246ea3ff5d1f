#pragma once
// Whether this process maps a file whose path holds `name` (/proc/self/maps):
// which shared objects a test has made the process load.

#include <fstream>
#include <string>
#include <string_view>

namespace test_support {

inline bool maps_file(std::string_view name) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(name) != std::string::npos) return true;
    return false;
}

}  // namespace test_support
