// One line of --dump-state: NAME=value in decimal, signed when the variable is signed.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>
#include <type_traits>

namespace game {

template <class T>
requires std::is_integral_v<T>
void dump_field(std::ostream& out, std::string_view name, T value) {
    if constexpr (std::is_signed_v<T>) {
        out << name << '=' << static_cast<int64_t>(value) << '\n';
    } else {
        out << name << '=' << static_cast<uint64_t>(value) << '\n';
    }
}

// A field kept unsigned that the dump shows signed (SOUND_FLAG: 1, or -1 for 0xFF).
template <class T>
struct ShownSigned {
    T& field;
};
template <class T>
ShownSigned(T&) -> ShownSigned<T>;

template <class T>
void dump_field(std::ostream& out, std::string_view name, ShownSigned<T> value) {
    dump_field(out, name, static_cast<std::make_signed_t<std::remove_const_t<T>>>(value.field));
}

// A table (an array, the projectiles' records): the dump's lines are for scalars; the
// tables that change in play follow them in lines of their own.
template <class T>
requires std::is_class_v<T>
void dump_field(std::ostream& /*out*/, std::string_view /*name*/, const T& /*table*/) {}

}  // namespace game
