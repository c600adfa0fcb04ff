#pragma once

// A brute-force reference for legality, written straight from the move rules and sharing no
// code with the board: list each piece's geometric moves, play each on a copy, and keep it
// when the mover's general is then neither attacked nor facing the other general.
// Red sits at the bottom (rank 0); "ordinary" is the face-up game, where advisors keep to the
// palace and elephants to their own half (a face-down advisor keeps to the palace always).

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace vexaquz::test {

struct OracleCell {
    char kind = 0;  // k a b n r c p, 0 for an empty point
    bool red = false;
    bool up = false;
};

struct OraclePosition {
    std::array<OracleCell, 90> cells{};
    bool redToMove = true;
    bool ordinary = true;

    OracleCell& At(int x, int y) { return cells[y * 9 + x]; }
    const OracleCell& At(int x, int y) const { return cells[y * 9 + x]; }
};

class XiangqiOracle {
public:
    static bool OnBoard(int x, int y) { return x >= 0 && x < 9 && y >= 0 && y < 10; }
    static bool InPalace(bool red, int x, int y) { return x >= 3 && x <= 5 && (red ? y <= 2 : y >= 7); }
    static bool Crossed(bool red, int y) { return red ? y >= 5 : y <= 4; }

    // Geometric targets of the piece on (x, y): never onto an own piece.
    static std::vector<int> Targets(const OraclePosition& pos, int x, int y) {
        std::vector<int> out;
        const OracleCell& me = pos.At(x, y);
        auto add = [&](int tx, int ty) {
            if (!OnBoard(tx, ty)) return;
            const OracleCell& c = pos.At(tx, ty);
            if (c.kind && c.red == me.red) return;
            out.push_back(ty * 9 + tx);
        };
        auto empty = [&](int tx, int ty) { return OnBoard(tx, ty) && !pos.At(tx, ty).kind; };
        static const int ORTHO[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
        static const int DIAG[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        switch (me.kind) {
            case 'k':
                for (auto& d : ORTHO) {
                    if (InPalace(me.red, x + d[0], y + d[1])) add(x + d[0], y + d[1]);
                }
                break;
            case 'a':
                for (auto& d : DIAG) {
                    if ((pos.ordinary || me.up) && !InPalace(me.red, x + d[0], y + d[1])) continue;
                    add(x + d[0], y + d[1]);
                }
                break;
            case 'b':
                for (auto& d : DIAG) {
                    const int tx = x + 2 * d[0], ty = y + 2 * d[1];
                    if (!OnBoard(tx, ty) || !empty(x + d[0], y + d[1])) continue;
                    if (pos.ordinary && Crossed(me.red, ty)) continue;
                    add(tx, ty);
                }
                break;
            case 'n':
                for (auto& d : ORTHO) {
                    if (!empty(x + d[0], y + d[1])) continue;
                    if (d[0] == 0) {
                        add(x - 1, y + 2 * d[1]);
                        add(x + 1, y + 2 * d[1]);
                    } else {
                        add(x + 2 * d[0], y - 1);
                        add(x + 2 * d[0], y + 1);
                    }
                }
                break;
            case 'r':
            case 'c':
                for (auto& d : ORTHO) {
                    bool screen = false;
                    for (int tx = x + d[0], ty = y + d[1]; OnBoard(tx, ty); tx += d[0], ty += d[1]) {
                        const bool occupied = pos.At(tx, ty).kind != 0;
                        if (me.kind == 'r') {
                            add(tx, ty);
                            if (occupied) break;
                        } else if (!screen) {
                            if (occupied) {
                                screen = true;
                            } else {
                                add(tx, ty);
                            }
                        } else if (occupied) {
                            add(tx, ty);
                            break;
                        }
                    }
                }
                break;
            case 'p': {
                add(x, y + (me.red ? 1 : -1));
                if (Crossed(me.red, y)) {
                    add(x + 1, y);
                    add(x - 1, y);
                }
                break;
            }
            default:
                break;
        }
        return out;
    }

    static int FindKing(const OraclePosition& pos, bool red) {
        for (int i = 0; i < 90; ++i) {
            if (pos.cells[i].kind == 'k' && pos.cells[i].red == red) return i;
        }
        return -1;
    }

    // Whether the general of side `red` stands attacked or faces the other general.
    static bool InDanger(const OraclePosition& pos, bool red) {
        const int k = FindKing(pos, red);
        if (k < 0) return false;
        for (int i = 0; i < 90; ++i) {
            const OracleCell& c = pos.cells[i];
            if (!c.kind || c.red == red) continue;
            if (c.kind == 'k' && i % 9 == k % 9) {
                bool clear = true;
                for (int y = std::min(i, k) / 9 + 1; y < std::max(i, k) / 9; ++y)
                    clear &= !pos.At(k % 9, y).kind;
                if (clear) return true;
            }
            for (int t : Targets(pos, i % 9, i / 9)) {
                if (t == k) return true;
            }
        }
        return false;
    }

    // Legal moves of the side to move as ICCS text, sorted.
    static std::vector<std::string> LegalMoves(const OraclePosition& pos) {
        std::vector<std::string> out;
        if (FindKing(pos, pos.redToMove) < 0) return out;
        for (int i = 0; i < 90; ++i) {
            const OracleCell& c = pos.cells[i];
            if (!c.kind || c.red != pos.redToMove) continue;
            for (int t : Targets(pos, i % 9, i / 9)) {
                OraclePosition next = pos;
                next.cells[t] = next.cells[i];
                next.cells[i] = OracleCell{};
                if (InDanger(next, pos.redToMove)) continue;
                out.push_back({static_cast<char>('a' + i % 9), static_cast<char>('0' + i / 9),
                               static_cast<char>('a' + t % 9), static_cast<char>('0' + t / 9)});
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace vexaquz::test
