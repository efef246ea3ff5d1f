#pragma once
// The name a person goes by outside a server: the global name when set, else
// the user name. Works for users and for saved accounts alike.

#include <optional>
#include <string>

namespace discord::model {

template <class Person>
const std::string& display_name(const Person& person) {
    return person.global_name && !person.global_name->empty() ? *person.global_name : person.username;
}

}  // namespace discord::model
