#pragma once
// The boost page's dialog: which server's page shows it and which dialog it
// is (2: boosting the server). Dialogs 1, 3, 4 and 5 carry a text.

#include <cstdint>
#include <optional>
#include <string>

#include "discord/model/id.hpp"

namespace kestrava::app {

struct BoostDialog {
    discord::model::Id guild;
    std::uint8_t dialog = 0;  // 0: none
    std::optional<std::string> text;
};

}  // namespace kestrava::app
