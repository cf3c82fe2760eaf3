#pragma once
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// Names of an enumeration's values (0..n-1), found by argument-dependent lookup, so that fields,
// lists and records of that enumeration load and save by name:
//   enum class RaceType { Circuit, LapKnockout };
//   RL_ENUM_NAMES(RaceType, "Circuit", "LapKnockout")
#define RL_ENUM_NAMES(E, ...)                                                   \
    inline std::span<const char* const> EnumNames(E) {                          \
        static constexpr const char* names[] = {__VA_ARGS__};                   \
        return names;                                                           \
    }

namespace rl {

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumNames(e) } -> std::convertible_to<std::span<const char* const>>;
};

template <NamedEnum E>
std::string EnumToString(E value) {
    auto names = EnumNames(E{});
    auto i = static_cast<size_t>(value);
    return i < names.size() ? std::string(names[i]) : std::to_string(i);
}

// Exact, case-sensitive match; false (value untouched) when no name matches.
template <NamedEnum E>
bool EnumFromString(std::string_view text, E& out) {
    auto names = EnumNames(E{});
    for (size_t i = 0; i < names.size(); ++i) {
        if (text == names[i]) {
            out = static_cast<E>(i);
            return true;
        }
    }
    return false;
}

}  // namespace rl
