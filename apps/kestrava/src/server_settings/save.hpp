#pragma once
// What saving the open page sends: validated, with the changed fields only
// (the overwrite and the Server Tag send every field).

#include <optional>
#include <string>
#include <variant>

#include <boost/json/value.hpp>

#include "backend/command.hpp"
#include "server_settings/draft.hpp"

namespace kestrava::server_settings {

struct SaveRequest {
    PendingKind kind;
    backend::HttpMethod method = backend::HttpMethod::patch;
    std::string path;
    boost::json::value body;
};
struct SaveRefused {
    std::string toast;  // English, translated when shown
};
struct SaveNothing {};
// Nothing changed: the edit copy goes back to the saved one.
struct SaveReset {};
using SavePlan = std::variant<SaveNothing, SaveReset, SaveRefused, SaveRequest>;

SavePlan plan_save(const Draft& draft);

}  // namespace kestrava::server_settings
