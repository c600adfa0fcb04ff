/*
 * Writes a move on a given position as text in Chinese, WXF, Vietnamese or ICCS notation, and
 * finds the legal move that such a text means. The first three meet in Described: writing goes
 * from the position through StandingOf and WrittenSlot to Describe and then to a text writer,
 * while parsing turns the text into a Described and tests the caller's legal moves against it with
 * SlotNames and Describe. ICCS skips this, since its text already holds coordinates. Columns and
 * rows are 0-based and Red advances toward higher rows, but written files run 1 to 9 from the
 * mover's own side. No state is kept between calls.
 */
#include "board/MoveNotation.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace vexaquz {

namespace {

using Piece = NotationPosition::Piece;

// Seen from the mover: ADVANCE goes to higher rows for Red and to lower rows for Black.
enum class Direction { ADVANCE, RETREAT, ACROSS };

// Which of the pieces of a kind in one file a text means.
enum class Slot {
    FILE,       // by its file: the only one there (or, in WXF, the middle of three pawns)
    FRONT,      // two or three in the file: the front one; four or five: the second
    MIDDLE,     // the middle one of three or five
    REAR,       // two or three: the rear one; four or five: the second from the rear
    FRONTMOST,  // four or five: the front one
    REARMOST,   // four or five: the rear one
    NUMBERED,   // counted from the front (Chinese 一兵 … 五兵)
};

// A move as its text says it: piece, which one, direction and number.
struct Described {
    // Describe leaves this NONE for two files of pawns, but the readers fill in SOLDIER for such a
    // text, so the two must not be compared directly.
    ChessType type = ChessType::NONE;  // NONE: not said (two files of pawns name the file)
    Slot slot = Slot::FILE;
    int file = 0;       // 1..9 of the mover's numbering; 0 when the text gives none
    int ordinal = 0;    // NUMBERED: 1-based from the front
    int pieceFile = 0;  // the file the piece stands on (WXF writes a middle pawn by it)
    Direction direction = Direction::ADVANCE;
    // Steps when the move stays in its file, otherwise the target file in the mover's numbering.
    int number = 0;
};

// Where a piece stands among those of its kind and side.
struct Standing {
    int file = 0;           // 1..9 of its side's numbering
    int ordinal = 0;        // 0 = front
    int count = 1;          // pieces of the kind in its file
    bool twoFiles = false;  // pawns: another file of several pawns exists too
};

// The two sides number files in opposite directions: column 7 is file 2 for Red (9 - 7) and file 8
// for Black (7 + 1).
int SideFile(int x, bool red) {
    return red ? 9 - x : x + 1;
}

// These kinds change file with each legal move, so their number is a target file even when they
// advance or retreat.
bool IsDiagonal(ChessType t) {
    return t == ChessType::GUARD || t == ChessType::BISHOP || t == ChessType::KNIGHT;
}

bool OnBoard(int x, int y) {
    return x >= 0 && x < 9 && y >= 0 && y < 10;
}

// Scans the piece's column for its own kind and side. The point must be on the board and hold a
// piece, because an empty point would be compared as if it were a kind of its own.
Standing StandingOf(const NotationPosition& pos, int x, int y) {
    const Piece& p = pos.At(x, y);
    Standing s;
    s.file = SideFile(x, p.red);
    // Reset from the default of 1 because the loop below meets the piece itself and counts it.
    s.count = 0;
    for (int r = 0; r < 10; ++r) {
        const Piece& q = pos.At(x, r);
        if (q.type != p.type || q.red != p.red) continue;
        ++s.count;
        // Front means nearer the enemy, so higher rows for Red and lower ones for Black. Red pawns
        // on rows 6 and 4 of one column get ordinals 0 and 1.
        if (p.red ? r > y : r < y) ++s.ordinal;  // in front of this one
    }
    // The file has to be written only when the pawn's own file is crowded and another one is too;
    // a lone pawn is already named by its file.
    if (p.type == ChessType::SOLDIER && s.count >= 2) {
        for (int f = 0; f < 9; ++f) {
            if (f == x) continue;
            int n = 0;
            for (int r = 0; r < 10; ++r)
                n += pos.At(f, r).type == ChessType::SOLDIER && pos.At(f, r).red == p.red;
            if (n >= 2) s.twoFiles = true;
        }
    }
    return s;
}

// The slot a writer uses for a piece standing so.
Slot WrittenSlot(const Standing& s, bool chinese) {
    // A lone piece needs no place word; its file number is enough.
    if (s.count < 2) return Slot::FILE;
    // With four in a file the letter notations give FRONTMOST, FRONT, REAR, REARMOST for ordinals
    // 0 to 3; with five, MIDDLE comes in at ordinal 2. SlotNames must keep the same mapping, or
    // written texts would not read back.
    if (s.count >= 4) {
        if (chinese) return Slot::NUMBERED;
        if (s.ordinal == 0) return Slot::FRONTMOST;
        if (s.ordinal == s.count - 1) return Slot::REARMOST;
        if (s.count == 5 && s.ordinal == 2) return Slot::MIDDLE;
        return s.ordinal == 1 ? Slot::FRONT : Slot::REAR;
    }
    if (s.ordinal == 0) return Slot::FRONT;
    if (s.ordinal == s.count - 1) return Slot::REAR;
    return Slot::MIDDLE;
}

// Whether a text's slot names a piece standing so. fileMeansMiddle: WXF writes the middle of
// three (or five) pawns by its file.
bool SlotNames(const Described& d, const Standing& s, bool fileMeansMiddle) {
    // A file of 0 means the text gave none, so pieces in every file stay candidates.
    if (d.file != 0 && d.file != s.file) return false;
    const bool many = s.count >= 4;
    switch (d.slot) {
        case Slot::FILE:
            // Count 3 gives ordinal 1 and count 5 gives ordinal 2. An even count has no middle, so
            // it falls through and each piece of the file matches.
            if (fileMeansMiddle && s.count >= 3 && s.count % 2 == 1) return s.ordinal == s.count / 2;
            return true;  // several in the file: each matches and the caller reports the ambiguity
        case Slot::FRONT:
            // With four or more, ordinal 0 belongs to FRONTMOST, so FRONT shifts to ordinal 1;
            // REAR shifts in the same way at the other end.
            return s.count >= 2 && s.ordinal == (many ? 1 : 0);
        case Slot::REAR:
            return s.count >= 2 && s.ordinal == (many ? s.count - 2 : s.count - 1);
        case Slot::MIDDLE:
            return s.count >= 3 && s.count % 2 == 1 && s.ordinal == s.count / 2;
        case Slot::FRONTMOST:
            return many && s.ordinal == 0;
        case Slot::REARMOST:
            return many && s.ordinal == s.count - 1;
        case Slot::NUMBERED:
            // The text counts from 1 and the standing from 0.
            return s.count >= 2 && s.ordinal == d.ordinal - 1;
    }
    return false;
}

// Reduces a move to what a text can say about it. The source must hold a piece; legality is not
// tested. Red's cannon from column 7, row 2 to column 4, row 2 gives file 2, ACROSS, number 5.
Described Describe(const NotationPosition& pos, const SfsMove& m, bool chinese) {
    const Piece& p = pos.At(m.fromCol, m.fromRow);
    const Standing s = StandingOf(pos, m.fromCol, m.fromRow);
    Described d;
    d.type = p.type;
    d.slot = WrittenSlot(s, chinese);
    // The file is kept only where the text shows it. pieceFile is filled below in every case,
    // because WXF writes a middle pawn by its file even when this field is 0.
    d.file = d.slot == Slot::FILE || s.twoFiles ? s.file : 0;
    if (s.twoFiles) d.type = ChessType::NONE;
    d.ordinal = s.ordinal + 1;
    d.pieceFile = s.file;
    // Positive when the move goes toward the enemy, for either side.
    const int forward = p.red ? m.toRow - m.fromRow : m.fromRow - m.toRow;
    if (m.toCol == m.fromCol) {
        d.direction = forward > 0 ? Direction::ADVANCE : Direction::RETREAT;
        d.number = std::abs(forward);
    } else {
        d.direction =
            IsDiagonal(p.type) ? (forward > 0 ? Direction::ADVANCE : Direction::RETREAT) : Direction::ACROSS;
        // Red's horse from column 1, row 0 to column 2, row 2 starts on file 8 and has forward 2,
        // so it is described as ADVANCE with number 7, the file it reaches and not the two rows it
        // climbs.
        d.number = SideFile(m.toCol, p.red);
    }
    return d;
}

// ---- UTF-8 ----

std::vector<char32_t> CodePoints(std::string_view text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the sequence length; 0 marks a byte that cannot
        // start one.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // An invalid lead or a sequence cut off by the end of the text becomes one replacement
        // character, and reading resumes at the next byte. That character matches no piece, place,
        // number or direction, so ReadChinese refuses the text.
        if (len == 0 || i + len > text.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
        // Length 1 is taken whole, since the same shift would drop bit 6 of an ASCII byte. For 炮
        // (E7 82 AE) the lead leaves 7, and the two continuation bytes bring it to U+70AE.
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

// ---- Chinese ----

constexpr const char* RED_NUMERALS[10] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
// Indexed by the number itself, so entry 0 is padding.
constexpr const char* WIDE_DIGITS[10] = {"", "１", "２", "３", "４", "５", "６", "７", "８", "９"};

// The tables are indexed by the numeric value of ChessType: their order must follow the enum, as
// must the alphabets and the names in KindName. A value outside 0 to 6 gives an empty string.
const char* ChinesePiece(ChessType t, bool red, bool simplified) {
    static constexpr const char* TRAD_RED[7] = {"帥", "仕", "相", "傌", "俥", "炮", "兵"};
    static constexpr const char* TRAD_BLACK[7] = {"將", "士", "象", "馬", "車", "砲", "卒"};
    static constexpr const char* SIMP_RED[7] = {"帅", "仕", "相", "马", "车", "炮", "兵"};
    static constexpr const char* SIMP_BLACK[7] = {"将", "士", "象", "马", "车", "炮", "卒"};
    const int i = static_cast<int>(t);
    if (i < 0 || i > 6) return "";
    return simplified ? (red ? SIMP_RED : SIMP_BLACK)[i] : (red ? TRAD_RED : TRAD_BLACK)[i];
}

// Red's numbers are written in Chinese numerals and Black's in full-width digits; a number outside
// 1 to 9 adds nothing to the text.
std::string ChineseNumber(int n, bool red) {
    return n >= 1 && n <= 9 ? (red ? RED_NUMERALS : WIDE_DIGITS)[n] : "";
}

// Builds two characters that name the piece, then the direction and the number, the four-character
// form that ReadChinese expects. Red's cannon from file 2 across to file 5 becomes 炮二平五.
std::string WriteChinese(const Described& d, bool red, bool simplified) {
    const std::string piece =
        ChinesePiece(d.type == ChessType::NONE ? ChessType::SOLDIER : d.type, red, simplified);
    const char* front = "前";
    const char* middle = "中";
    const char* rear = simplified ? "后" : "後";
    std::string text;
    if (d.type == ChessType::NONE) {  // two files of pawns: the file, then the place in it
        text = ChineseNumber(d.file, red);
        // The place counted from the front uses Chinese numerals for both sides, unlike the file
        // before it, which follows the mover's colour.
        text += d.slot == Slot::NUMBERED ? RED_NUMERALS[d.ordinal]
                : d.slot == Slot::FRONT  ? front
                : d.slot == Slot::MIDDLE ? middle
                                         : rear;
    } else {
        switch (d.slot) {
            case Slot::FILE:
                text = piece + ChineseNumber(d.file, red);
                break;
            case Slot::NUMBERED:
                text = std::string(RED_NUMERALS[d.ordinal]) + piece;
                break;
            case Slot::FRONT:
            case Slot::FRONTMOST:
                text = front + piece;
                break;
            case Slot::MIDDLE:
                text = middle + piece;
                break;
            case Slot::REAR:
            case Slot::REARMOST:
                text = rear + piece;
                break;
        }
    }
    text += d.direction == Direction::ADVANCE   ? (simplified ? "进" : "進")
            : d.direction == Direction::RETREAT ? "退"
                                                : "平";
    return text + ChineseNumber(d.number, red);
}

// Red, Black, traditional and simplified forms all fold to one kind. The text therefore does not
// decide whose piece moves; the legal moves given to Parse do.
ChessType ChinesePieceOf(char32_t c) {
    switch (c) {
        case U'帥':
        case U'帅':
        case U'將':
        case U'将':
            return ChessType::KING;
        case U'仕':
        case U'士':
            return ChessType::GUARD;
        case U'相':
        case U'象':
            return ChessType::BISHOP;
        case U'傌':
        case U'馬':
        case U'马':
            return ChessType::KNIGHT;
        case U'俥':
        case U'車':
        case U'车':
            return ChessType::ROOK;
        case U'炮':
        case U'砲':
            return ChessType::CANNON;
        case U'兵':
        case U'卒':
            return ChessType::SOLDIER;
        default:
            return ChessType::NONE;
    }
}

// Accepts Chinese numerals, full-width and ASCII digits for either side. 0 means not a number, and
// ReadChinese tests the result as a flag.
int NumberOf(char32_t c) {
    static constexpr char32_t NUMERALS[] = U"一二三四五六七八九";
    for (int i = 0; i < 9; ++i)
        if (c == NUMERALS[i]) return i + 1;
    if (c >= U'１' && c <= U'９') return static_cast<int>(c - U'１') + 1;
    if (c >= U'1' && c <= U'9') return static_cast<int>(c - U'1') + 1;
    return 0;
}

std::optional<Slot> ChinesePlaceOf(char32_t c) {
    if (c == U'前') return Slot::FRONT;
    if (c == U'中') return Slot::MIDDLE;
    if (c == U'後' || c == U'后') return Slot::REAR;
    return std::nullopt;
}

std::optional<Direction> ChineseDirectionOf(char32_t c) {
    if (c == U'進' || c == U'进') return Direction::ADVANCE;
    if (c == U'退') return Direction::RETREAT;
    if (c == U'平') return Direction::ACROSS;
    return std::nullopt;
}

// Tells the four forms apart by their first two characters. A character is a piece, a number or a
// place word and never two of these, so the order of the branches does not affect the result.
std::optional<Described> ReadChinese(const std::vector<char32_t>& cps) {
    if (cps.size() != 4) return std::nullopt;
    Described d;
    const ChessType p0 = ChinesePieceOf(cps[0]), p1 = ChinesePieceOf(cps[1]);
    const int n0 = NumberOf(cps[0]), n1 = NumberOf(cps[1]);
    const auto place0 = ChinesePlaceOf(cps[0]), place1 = ChinesePlaceOf(cps[1]);
    if (p0 != ChessType::NONE && n1) {  // 炮二
        d.type = p0, d.slot = Slot::FILE, d.file = n1;
    } else if (place0 && p1 != ChessType::NONE) {  // 前炮
        d.type = p1, d.slot = *place0;
    } else if (n0 && p1 != ChessType::NONE) {  // 一兵
        // A side has five pawns, so a higher count from the front names nothing.
        if (n0 > 5) return std::nullopt;
        d.type = p1, d.slot = Slot::NUMBERED, d.ordinal = n0;
    } else if (n0 && place1) {  // 三前: two files of pawns
        d.type = ChessType::SOLDIER, d.slot = *place1, d.file = n0;
    } else {
        return std::nullopt;
    }
    const auto direction = ChineseDirectionOf(cps[2]);
    const int number = NumberOf(cps[3]);
    if (!direction || !number) return std::nullopt;
    d.direction = *direction;
    d.number = number;
    return d;
}

// ---- WXF and Vietnamese: letters, slots and direction signs ----

struct Alphabet {
    // LetterPiece casts the index back to ChessType, so the order has to match the enum.
    const char* pieces[7];  // by kind
    char front, middle, rear;
    char advance, retreat, across;
};

// WXF uses + and - both as place and as direction; only their position in the text tells them
// apart. The 0 means it has no letter for the middle, which is written by the file number.
constexpr Alphabet WXF{{"K", "A", "E", "H", "R", "C", "P"}, '+', 0, '-', '+', '-', '.'};
// The minus sign means across here but retreat in WXF, so a text can be read only when its
// notation is known.
constexpr Alphabet VIETNAMESE{{"Tg", "S", "T", "M", "X", "P", "B"}, 't', 'g', 's', '.', '/', '-'};

std::string WriteLetters(const Described& d, const Alphabet& a) {
    // The notation is recognised by the address of its table. Callers must pass WXF or VIETNAMESE
    // itself, since a copy would be handled as Vietnamese.
    const bool wxf = &a == &WXF;
    const std::string digit = std::to_string(d.file);
    std::string text;
    auto middle = [&] { return wxf ? digit : std::string(1, a.middle); };  // "33" / "3g"
    if (d.type == ChessType::NONE) {                                       // two files of pawns
        text = digit;
        text += d.slot == Slot::FRONT  ? std::string(1, a.front)
                : d.slot == Slot::REAR ? std::string(1, a.rear)
                                       : middle();
    } else {
        const std::string piece = a.pieces[static_cast<int>(d.type)];
        switch (d.slot) {
            case Slot::FILE:
                text = piece + digit;
                break;
            case Slot::FRONT:
                text = piece + a.front;
                break;
            case Slot::REAR:
                text = piece + a.rear;
                break;
            case Slot::MIDDLE:
                // d.file is 0 here because only one file is crowded, hence pieceFile. The middle
                // of three pawns on file 3 is P3 in WXF, which SlotNames reads back as the middle,
                // and Bg in Vietnamese.
                text = piece + (wxf ? std::to_string(d.pieceFile) : std::string(1, a.middle));
                break;
            case Slot::FRONTMOST:
                // WXF drops the piece letter, so the front pawn of four advancing one step is
                // +++1; Vietnamese keeps it and doubles the place letter, giving Btt.1.
                text = wxf ? "++" : piece + a.front + a.front;
                break;
            case Slot::REARMOST:
                text = wxf ? "--" : piece + a.rear + a.rear;
                break;
            case Slot::NUMBERED:
                break;  // Chinese only
        }
    }
    text += d.direction == Direction::ADVANCE   ? a.advance
            : d.direction == Direction::RETREAT ? a.retreat
                                                : a.across;
    return text + std::to_string(d.number);
}

std::optional<Direction> LetterDirection(char c, const Alphabet& a) {
    if (c == a.advance) return Direction::ADVANCE;
    if (c == a.retreat) return Direction::RETREAT;
    // WXF texts may also use = for across; WriteLetters itself writes the dot.
    if (c == a.across || (&a == &WXF && c == '=')) return Direction::ACROSS;
    return std::nullopt;
}

std::optional<Slot> LetterSlot(char c, const Alphabet& a) {
    if (c == a.front) return Slot::FRONT;
    if (c == a.rear) return Slot::REAR;
    // The first test keeps WXF's 0 from matching a NUL character in the text.
    if (a.middle && c == a.middle) return Slot::MIDDLE;
    return std::nullopt;
}

// Matches a piece name at the start of s and puts its length in used, which is left unchanged when
// nothing matches.
ChessType LetterPiece(std::string_view s, const Alphabet& a, size_t& used) {
    for (int k = 0; k < 7; ++k) {
        const std::string_view p = a.pieces[k];
        if (s.size() >= p.size() && std::equal(p.begin(), p.end(), s.begin(), [&a](char x, char y) {
                return &a == &WXF ? x == y : std::tolower(x) == std::tolower(y);
            })) {
            // Vietnamese "Tg" (general) is tried before "T" (elephant): the longer name wins.
            used = p.size();
            return static_cast<ChessType>(k);
        }
    }
    if (&a == &WXF && !s.empty() && (s[0] == 'B' || s[0] == 'N')) {  // other letters seen in WXF texts
        used = 1;
        return s[0] == 'B' ? ChessType::BISHOP : ChessType::KNIGHT;
    }
    return ChessType::NONE;
}

// Reads from the end, because the last two characters have a fixed meaning while the part naming
// the piece varies. C2.5 in WXF splits into number 5, ACROSS and the head C2, which gives a cannon
// on file 2.
std::optional<Described> ReadLetters(std::string text, const Alphabet& a) {
    const bool wxf = &a == &WXF;
    // WXF letters are capitals, Vietnamese ones are read in any case.
    for (char& c : text)
        c = static_cast<char>(wxf ? std::toupper(static_cast<unsigned char>(c))
                                  : std::tolower(static_cast<unsigned char>(c)));
    // Leaves at least one character in front of the two-character tail.
    if (text.size() < 3) return std::nullopt;
    Described d;
    // The tail is always a direction sign and one digit.
    const char last = text.back();
    if (last < '1' || last > '9') return std::nullopt;
    d.number = last - '0';
    const auto direction = LetterDirection(text[text.size() - 2], a);
    if (!direction) return std::nullopt;
    d.direction = *direction;
    const std::string head = text.substr(0, text.size() - 2);
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };

    // Tested before the piece letters, because this form has none and means a pawn by itself.
    if (wxf && (head == "++" || head == "--")) {
        d.type = ChessType::SOLDIER;
        d.slot = head == "++" ? Slot::FRONTMOST : Slot::REARMOST;
        return d;
    }
    if (!head.empty() && head[0] >= '1' && head[0] <= '9') {  // two files of pawns
        if (head.size() != 2) return std::nullopt;
        d.type = ChessType::SOLDIER;
        d.file = head[0] - '0';
        // WXF repeats the file for the middle pawn: 33 is the middle one on file 3, while 3+ and
        // 3- are the front and rear ones.
        if (wxf && head[1] == head[0]) {
            d.slot = Slot::MIDDLE;
        } else if (auto slot = LetterSlot(wxf ? head[1] : lower(head[1]), a)) {
            d.slot = *slot;
        } else {
            return std::nullopt;
        }
        return d;
    }
    size_t used = 0;
    d.type = LetterPiece(head, a, used);
    if (d.type == ChessType::NONE) return std::nullopt;
    // What remains after the piece name must be a file digit, one place sign or, in Vietnamese, a
    // doubled place letter. An empty rest is refused, so a piece letter alone never names a piece.
    const std::string sel = head.substr(used);
    if (sel.size() == 1 && sel[0] >= '1' && sel[0] <= '9') {
        d.slot = Slot::FILE;
        d.file = sel[0] - '0';
    } else if (sel.size() == 1) {
        auto slot = LetterSlot(wxf ? sel[0] : lower(sel[0]), a);
        if (!slot) return std::nullopt;
        d.slot = *slot;
    } else if (!wxf && sel.size() == 2 && lower(sel[0]) == lower(sel[1]) &&
               (lower(sel[0]) == 't' || lower(sel[0]) == 's')) {
        d.slot = lower(sel[0]) == 't' ? Slot::FRONTMOST : Slot::REARMOST;
    } else {
        return std::nullopt;
    }
    return d;
}

// ---- ICCS ----

std::string WriteIccs(const SfsMove& m) {
    return m.ToString();
}

// Dashes are dropped and case is ignored, so H2-E2 and h2e2 both give column 7, row 2 to column 4,
// row 2. A character outside a to i or 0 to 9 becomes -1 and the text is refused.
std::optional<SfsMove> ReadIccs(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text.size() != 4) return std::nullopt;
    auto file = [](char c) { return c >= 'a' && c <= 'i' ? c - 'a' : -1; };
    auto rank = [](char c) { return c >= '0' && c <= '9' ? c - '0' : -1; };
    SfsMove m(file(text[0]), rank(text[1]), file(text[2]), rank(text[3]));
    if (m.fromCol < 0 || m.fromRow < 0 || m.toCol < 0 || m.toRow < 0) return std::nullopt;
    return m;
}

const char* KindName(ChessType t) {
    static constexpr const char* NAMES[7] = {"general", "advisor", "elephant", "horse",
                                             "chariot", "cannon",  "pawn"};
    const int i = static_cast<int>(t);
    return i >= 0 && i < 7 ? NAMES[i] : "piece";
}

// Removes spaces, tabs and line breaks inside the text as well as at its ends, so "C2 . 5" is read
// as C2.5.
std::string Trimmed(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out += c;
    return out;
}

}  // namespace

std::string_view NotationSystemName(NotationSystem system) {
    switch (system) {
        case NotationSystem::CHINESE:
            return "chinese";
        case NotationSystem::WXF:
            return "wxf";
        case NotationSystem::VIETNAMESE:
            return "vi";
        case NotationSystem::ICCS:
            return "iccs";
    }
    // Reached only by a value outside the enum.
    return "iccs";
}

// The match is exact, including case. A new system has to be added to this list as well as to
// NotationSystemName, or its name will not be found.
std::optional<NotationSystem> NotationSystemFromName(std::string_view name) {
    for (NotationSystem s :
         {NotationSystem::CHINESE, NotationSystem::WXF, NotationSystem::VIETNAMESE, NotationSystem::ICCS})
        if (NotationSystemName(s) == name) return s;
    return std::nullopt;
}

NotationPosition NotationPosition::FromFen(const SfsBoardFEN& fen) {
    NotationPosition pos;
    for (const SfsPiece& p : fen.pieces) {
        // Records off the board are skipped before they can index the grid. When two records share
        // a point, the later one replaces the earlier.
        if (!OnBoard(p.col, p.row)) continue;
        pos.At(p.col, p.row) = Piece{ChessTypeFromCode(p.rank), p.isRed};
    }
    return pos;
}

// Gives an empty string when either end is off the board or the source holds no piece. Whether the
// move is legal is left to the caller.
std::string MoveNotation::Write(const NotationPosition& position, const SfsMove& move, NotationSystem system,
                                NotationOptions options) {
    if (!OnBoard(move.fromCol, move.fromRow) || !OnBoard(move.toCol, move.toRow)) return {};
    const Piece& p = position.At(move.fromCol, move.fromRow);
    if (!IsPieceKind(p.type)) return {};
    if (system == NotationSystem::ICCS) return WriteIccs(move);
    const Described d = Describe(position, move, system == NotationSystem::CHINESE);
    if (system == NotationSystem::CHINESE) return WriteChinese(d, p.red, options.simplified);
    return WriteLetters(d, system == NotationSystem::WXF ? WXF : VIETNAMESE);
}

// Returns an entry of legalMoves, never a move built from the text alone. On failure the result is
// empty and error says why; on success error is not touched.
std::optional<SfsMove> MoveNotation::Parse(const NotationPosition& position, std::string_view text,
                                           NotationSystem system, const std::vector<SfsMove>& legalMoves,
                                           std::string& error) {
    const std::string compact = Trimmed(text);
    if (compact.empty()) {
        error = "no move written";
        return std::nullopt;
    }
    if (system == NotationSystem::ICCS) {
        const auto move = ReadIccs(compact);
        if (!move) {
            error = "'" + compact + "' is not a move in ICCS (like h2e2)";
            return std::nullopt;
        }
        for (const SfsMove& m : legalMoves)
            if (m.fromCol == move->fromCol && m.fromRow == move->fromRow && m.toCol == move->toCol &&
                m.toRow == move->toRow)
                return m;
        error = "'" + compact + "' is not a legal move here";
        return std::nullopt;
    }
    const std::optional<Described> said = system == NotationSystem::CHINESE ? ReadChinese(CodePoints(compact))
                                          : system == NotationSystem::WXF   ? ReadLetters(compact, WXF)
                                                                          : ReadLetters(compact, VIETNAMESE);
    if (!said) {
        error = "'" + compact + "' is not a move in " + std::string(NotationSystemName(system)) + " notation";
        return std::nullopt;
    }
    std::vector<SfsMove> named;
    for (const SfsMove& m : legalMoves) {
        // These coordinates index the position below, so entries off the board are passed over.
        if (!OnBoard(m.fromCol, m.fromRow) || !OnBoard(m.toCol, m.toRow)) continue;
        const Piece& p = position.At(m.fromCol, m.fromRow);
        if (said->type != ChessType::NONE && p.type != said->type) continue;
        const Standing s = StandingOf(position, m.fromCol, m.fromRow);
        if (!SlotNames(*said, s, system == NotationSystem::WXF)) continue;
        const Described d = Describe(position, m, system == NotationSystem::CHINESE);
        // Only direction and number are compared, as SlotNames has already settled the piece. This
        // can also separate two pieces in one file: with Red's advisors on rows 0 and 2 of column
        // 5, A4+5 fits only the one on row 0, because the other reaches file 5 by retreating.
        if (d.direction == said->direction && d.number == said->number) named.push_back(m);
    }
    if (named.size() == 1) return named.front();
    if (named.empty()) {
        error = "'" + compact + "' names no legal move";
    } else {
        // At least two moves are present here, so both examples in the message exist. Two chariots
        // on one file that can both go across to the same file end up here when the text gives
        // only their file.
        error = "'" + compact + "' is ambiguous: " + std::to_string(named.size()) + " " +
                KindName(said->type) + " moves fit it (" + named[0].ToString() + ", " + named[1].ToString() +
                "); say which piece (front or rear)";
    }
    return std::nullopt;
}

}  // namespace vexaquz
