#pragma once
// Reading and writing the model's enumerations (discord/model/kinds.hpp):
// each as its underlying integer, with that integer's rules and error texts.
// Included by the model's sources after the reader framework.

#include <boost/json/value.hpp>

#include <string>
#include <type_traits>

#include "discord/model/detail/codecs.hpp"
#include "discord/model/detail/writers.hpp"
#include "discord/model/kinds.hpp"

namespace discord::model::detail {

template <class E>
    requires std::is_enum_v<E>
struct Codec<E> {
    template <class S>
    static bool read(S& s, E& out) {
        std::underlying_type_t<E> raw{};
        if (!Codec<std::underlying_type_t<E>>::read(s, raw)) return false;
        out = static_cast<E>(raw);
        return true;
    }
};

template <class E>
    requires std::is_enum_v<E>
struct TextWriter<E> {
    static void write(std::string& out, E value) {
        TextWriter<std::underlying_type_t<E>>::write(out, static_cast<std::underlying_type_t<E>>(value));
    }
};

template <class E>
    requires std::is_enum_v<E>
struct ValueWriter<E> {
    static boost::json::value build(E value) {
        return ValueWriter<std::underlying_type_t<E>>::build(static_cast<std::underlying_type_t<E>>(value));
    }
};

}  // namespace discord::model::detail
