#pragma once
// The pixel size of every picture the id tables name, for the checks that
// each table entry has its picture at its size.
#include <optional>
#include <utility>

namespace picture_sizes {

struct Size {
    int width = 0;
    int height = 0;
    bool exact = true;  // false: the tumbling dice, about 45 to 58 x 44 to 56
};

// Face, standing back and wall back of a tile bank (0 own flat, 1 left,
// 2 top, 3 right, 4 own standing).
inline Size tileSize(int bank, int k) {
    static const Size faces[5] = {{50, 58}, {59, 46}, {34, 37}, {59, 46}, {50, 77}};
    static const Size standing[5] = {{50, 77}, {33, 66}, {34, 50}, {34, 66}, {50, 77}};
    static const Size wall[5] = {{38, 56}, {50, 44}, {33, 37}, {50, 44}, {38, 56}};
    if (k == 7) return standing[bank];
    if (k == 8) return wall[bank];
    return faces[bank];
}

// The size of the picture with this id, or nothing for ids no table needs at
// a fixed size (the video window backgrounds take their window's size).
inline std::optional<Size> expected(int id) {
    if (id == 101 || id == 102) return Size{48, 30};
    if (id >= 103 && id <= 120) return Size{55, 31};
    if (id >= 126 && id <= 129) return Size{77, 77};
    if (id >= 130 && id <= 133) return Size{70, 29};
    if (id >= 134 && id <= 137) return Size{64, 26};
    if (id >= 141 && id <= 158) return Size{50, 71};
    if (id >= 161 && id <= 166) return Size{50, 56};
    if (id >= 167 && id <= 176) return Size{0, 0, false};
    if (id == 183 || id == 184) return Size{56, 56};
    if (id == 185) return Size{58, 58};
    if (id == 186 || id == 189) return Size{78, 38};
    if (id == 187) return Size{84, 27};
    if (id == 188) return Size{83, 27};
    if (id == 190) return Size{43, 32};
    if (id == 192) return Size{87, 92};
    if ((id >= 191 && id <= 200) || (id >= 401 && id <= 410)) return Size{85, 90};
    if (id >= 201 && id <= 380) return tileSize((id - 201) / 36, (id - 201) % 36);
    if (id >= 381 && id <= 398) return Size{43, 24};
    if (id >= 501 && id <= 545) return tileSize((id - 501) / 9, 0);  // flowers and blanks: the bank's face
    if (id >= 860 && id <= 862) return Size{17, 16};
    if (id >= 850 && id <= 864) return Size{16, 14};
    return std::nullopt;
}

}  // namespace picture_sizes
