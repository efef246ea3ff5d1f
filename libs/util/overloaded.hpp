#pragma once

namespace util {

// A visitor made of lambdas, one a variant alternative: std::visit(Overloaded{...}, v).
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;  // clang before 17 deduces no aggregates

}  // namespace util
