/*
 * Translates between keys and their text names by searching one table in both directions.
 */
#include "runtime/KeyEvent.h"

#include <array>
#include <utility>

namespace vx {
namespace {

// The array size must grow with the rows. A key without a row reads as "unknown", and its name
// cannot be looked up.
constexpr std::array<std::pair<Key, std::string_view>, 20> NAMES{{
    {Key::Escape, "escape"}, {Key::Enter, "enter"}, {Key::Tab, "tab"},     {Key::Backspace, "backspace"},
    {Key::Delete, "delete"}, {Key::Left, "left"},   {Key::Right, "right"}, {Key::Up, "up"},
    {Key::Down, "down"},     {Key::Home, "home"},   {Key::End, "end"},     {Key::A, "a"},
    {Key::C, "c"},           {Key::V, "v"},         {Key::X, "x"},         {Key::H, "h"},
    {Key::N, "n"},           {Key::R, "r"},         {Key::U, "u"},         {Key::Z, "z"},
}};

}  // namespace

Key KeyFromName(std::string_view name) {
    // The match is exact and case-sensitive: "Enter" gives Key::Unknown.
    for (const auto& [key, n] : NAMES)
        if (n == name) return key;
    return Key::Unknown;
}

std::string_view KeyName(Key key) {
    for (const auto& [k, n] : NAMES)
        if (k == key) return n;
    return "unknown";
}

}  // namespace vx
