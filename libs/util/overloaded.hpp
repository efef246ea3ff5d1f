#pragma once

namespace util {

// A visitor made of lambdas, one a variant alternative: std::visit(Overloaded{...}, v).
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

}  // namespace util
