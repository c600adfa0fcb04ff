/*
 * Converts between UTF-8 and code points, measures text in UTF-16 units and maps letter case. Next
 * is the single decoder: validation, decoding, length counting, cutting and the text case
 * functions all loop over it, moving one shared position forward until the text ends. Append is
 * its counterpart for writing. Next takes at least one byte per call, which is what makes those
 * loops end on malformed input.
 */
#include "common/NxUtf8.h"

namespace NxSdk {

// The caller must ensure pos < text.size(), since the lead byte is read without a check. pos moves
// past the whole sequence only after every check has passed.
char32_t NxUtf8::Next(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // The lead byte fixes the sequence length, its payload bits and the smallest value that needs
    // that length. C0 and C1 could only start overlong forms, and F5 and above would exceed
    // U+10FFFF, so they fall to the error branch along with stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return REPLACEMENT;
    }
    // pos + extra is the index of the last byte needed. For a text of just E2 82 that is 2 with
    // size 2, so the sequence is cut short and each of the two bytes becomes its own REPLACEMENT.
    if (pos + extra >= text.size()) {
        ++pos;
        return REPLACEMENT;
    }
    for (std::size_t i = 1; i <= extra; ++i) {
        const unsigned char c = byte(pos + i);
        // Skipping only the lead lets the offending byte be decoded by itself: C3 41 gives
        // REPLACEMENT and then 'A'.
        if ((c & 0xC0) != 0x80) {
            ++pos;
            return REPLACEMENT;
        }
        // Each continuation byte adds six bits: E1 BA A0 goes 0x1, 0x7A, 0x1EA0.
        cp = (cp << 6) | (c & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 would be 0, below 0x800), values past the Unicode limit and
    // surrogates, which UTF-8 may not carry.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return REPLACEMENT;
    }
    pos += extra + 1;
    return cp;
}

bool NxUtf8::IsValid(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t cp = Next(text, pos);
        // A genuine U+FFFD takes three bytes; a one-byte step to REPLACEMENT marks an error.
        if (cp == REPLACEMENT && pos - start == 1) return false;
    }
    return true;
}

std::u32string NxUtf8::Decode(std::string_view text) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size())
        out.push_back(Next(text, pos));
    return out;
}

void NxUtf8::Append(std::string& out, char32_t cp) {
    // Surrogates and values out of range are replaced first, so what is appended can be decoded
    // again by Next.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = REPLACEMENT;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string NxUtf8::Encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text)
        Append(out, cp);
    return out;
}

std::size_t NxUtf8::Utf16Length(std::string_view text) {
    std::size_t units = 0;
    std::size_t pos = 0;
    // A malformed byte counts as one unit, because REPLACEMENT lies below 0x10000.
    while (pos < text.size())
        units += Utf16Length(Next(text, pos));
    return units;
}

std::size_t NxUtf8::ByteOffsetOfUnits(std::string_view text, std::size_t units) {
    std::size_t pos = 0;
    std::size_t counted = 0;
    while (pos < text.size()) {
        std::size_t next = pos;
        const std::size_t width = Utf16Length(Next(text, next));
        // Decoding runs on a copy of the position, so a character that does not fit leaves pos
        // before it. With 'a' followed by U+1F600 and units = 2, 'a' makes 1, the next would make
        // 3, and the result is 1. Asking for more units than the text has returns its full size.
        if (counted + width > units) break;
        counted += width;
        pos = next;
    }
    return pos;
}

namespace {

// Upper → lower for the blocks where case pairs sit on alternating code points.
bool AlternatingPairBlock(char32_t cp) {
    // In these blocks the even code point is the capital: 0x1EA0 pairs with 0x1EA1.
    return (cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177) || (cp >= 0x1E00 && cp <= 0x1E95) ||
           (cp >= 0x1EA0 && cp <= 0x1EFF) || (cp >= 0x460 && cp <= 0x481) || (cp >= 0x48A && cp <= 0x4BF) ||
           (cp >= 0x4D0 && cp <= 0x52F);
}
// Here the capital is the odd one: 0x139 pairs with 0x13A.
bool OddUpperBlock(char32_t cp) {
    return (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
}

}  // namespace

char32_t NxUtf8::ToLower(char32_t cp) {
    if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    // 0xD7 is the multiplication sign, which sits among the capitals but has no case.
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;
    if (AlternatingPairBlock(cp)) return (cp % 2 == 0) ? cp + 1 : cp;
    if (OddUpperBlock(cp)) return (cp % 2 == 1) ? cp + 1 : cp;
    switch (cp) {
        case 0x130:
            return U'i';
        case 0x178:
            return 0xFF;
        case 0x1A0:
            return 0x1A1;  // Ơ
        case 0x1AF:
            return 0x1B0;  // Ư
        case 0x1E9E:
            return 0xDF;
        case 0x386:
            return 0x3AC;
        case 0x38C:
            return 0x3CC;
        case 0x38E:
            return 0x3CD;
        case 0x38F:
            return 0x3CE;
        default:
            break;
    }
    if (cp >= 0x388 && cp <= 0x38A) return cp + 37;
    // 0x3A2 is an unassigned gap in the Greek capitals.
    if (cp >= 0x391 && cp <= 0x3AB && cp != 0x3A2) return cp + 32;
    if (cp >= 0x410 && cp <= 0x42F) return cp + 32;
    if (cp >= 0x400 && cp <= 0x40F) return cp + 80;
    if (cp >= 0xFF21 && cp <= 0xFF3A) return cp + 32;
    return cp;
}

char32_t NxUtf8::ToUpper(char32_t cp) {
    if (cp < 0x80) return (cp >= 'a' && cp <= 'z') ? cp - 32 : cp;
    // 0xF7 is the division sign. 0xFF is left out of the range because its capital, 0x178, is not
    // 32 below; the switch handles it.
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;
    if (AlternatingPairBlock(cp)) return (cp % 2 == 1) ? cp - 1 : cp;
    if (OddUpperBlock(cp)) return (cp % 2 == 0) ? cp - 1 : cp;
    switch (cp) {
        case 0x131:
            return U'I';
        case 0xFF:
            return 0x178;
        case 0x1A1:
            return 0x1A0;
        case 0x1B0:
            return 0x1AF;
        case 0x3AC:
            return 0x386;
        case 0x3CC:
            return 0x38C;
        case 0x3CD:
            return 0x38E;
        case 0x3CE:
            return 0x38F;
        // Must be caught before the Greek range below, where subtracting 32 would land on the
        // unassigned 0x3A2.
        case 0x3C2:
            return 0x3A3;  // final sigma
        default:
            break;
    }
    if (cp >= 0x3AD && cp <= 0x3AF) return cp - 37;
    if (cp >= 0x3B1 && cp <= 0x3CB) return cp - 32;
    if (cp >= 0x430 && cp <= 0x44F) return cp - 32;
    if (cp >= 0x450 && cp <= 0x45F) return cp - 80;
    if (cp >= 0xFF41 && cp <= 0xFF5A) return cp - 32;
    return cp;
}

// The byte length may change: U+1E9E takes three bytes and its small form 0xDF two, so offsets
// into the input do not carry over.
std::string NxUtf8::ToLower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t cp = Next(text, pos);
        if (cp == REPLACEMENT) {
            out.append(text.substr(start, pos - start));  // keep undecodable bytes as they were
        } else {
            Append(out, ToLower(cp));
        }
    }
    return out;
}

std::string NxUtf8::ToUpper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t cp = Next(text, pos);
        // A genuine U+FFFD also comes here and is copied unchanged, as it has no case.
        if (cp == REPLACEMENT) {
            out.append(text.substr(start, pos - start));
        } else {
            Append(out, ToUpper(cp));
        }
    }
    return out;
}

}  // namespace NxSdk
