#pragma once
// Free-form JSON kept in a record (a nonce, an overwrite's type, an account's
// metadata): its objects hold their keys in ascending byte order, whatever
// order the input gave them in, so they are visited and written out in it.

namespace boost::json {
class value;
}

namespace discord::model::detail {

// Puts the keys of every object inside `value` in ascending byte order.
void order_free_form_keys(boost::json::value& value);

}  // namespace discord::model::detail
