#pragma once
// The 22 built-in plugins in their fixed order: the order of the host's
// entries, of the plugins page and of every hook.

#include <memory>
#include <vector>

#include "solvane/src/plugin.hpp"

namespace solvane::plugins {

std::vector<std::unique_ptr<Plugin>> builtin();

}  // namespace solvane::plugins
