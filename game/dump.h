// One line of --dump-state: NAME=value in decimal, signed when the variable is signed.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>
#include <type_traits>

namespace game {

template <class T>
void dump_field(std::ostream& out, std::string_view name, T value) {
    static_assert(std::is_integral_v<T>);
    if constexpr (std::is_signed_v<T>) {
        out << name << '=' << static_cast<int64_t>(value) << '\n';
    } else {
        out << name << '=' << static_cast<uint64_t>(value) << '\n';
    }
}

}  // namespace game
