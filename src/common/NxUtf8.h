#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace NxSdk {

// UTF-8 helpers for texts whose lengths and indexes the game counts in UTF-16 units
// (the unit its formats and masks were defined in). Invalid bytes decode to U+FFFD.
class NxUtf8 {
public:
    NxUtf8() = delete;

    static constexpr char32_t REPLACEMENT = 0xFFFD;

    // Decodes one code point at `pos` and advances it; malformed input yields REPLACEMENT
    // and consumes one byte.
    static char32_t Next(std::string_view text, std::size_t& pos);
    static bool IsValid(std::string_view text);
    static std::u32string Decode(std::string_view text);
    static void Append(std::string& out, char32_t cp);
    static std::string Encode(std::u32string_view text);

    // Number of UTF-16 units the text would take.
    static std::size_t Utf16Length(std::string_view text);
    static std::size_t Utf16Length(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }
    // Byte offset of the first `units` UTF-16 units. A surrogate pair that would be split
    // is left out whole, so the result is always valid UTF-8.
    static std::size_t ByteOffsetOfUnits(std::string_view text, std::size_t units);
    static std::string_view Utf16Prefix(std::string_view text, std::size_t units) {
        return text.substr(0, ByteOffsetOfUnits(text, units));
    }

    // Simple (one-to-one) case mapping for Latin (Vietnamese included), Greek and Cyrillic;
    // other scripts have no case and stay as they are.
    static char32_t ToLower(char32_t cp);
    static char32_t ToUpper(char32_t cp);
    static std::string ToLower(std::string_view text);
    static std::string ToUpper(std::string_view text);
};

}  // namespace NxSdk
