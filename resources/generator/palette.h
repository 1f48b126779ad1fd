#pragma once
// The colours of the set, shared so that tiles, buttons and table agree.
#include <QColor>

namespace gen::palette {

// Tiles: ivory faces, one blue back for every bank.
inline const QColor kFaceTop(255, 253, 244);
inline const QColor kFaceBottom(236, 228, 205);
inline const QColor kFaceEdge(214, 202, 170);
inline const QColor kBackLight(58, 128, 190);
inline const QColor kBack(28, 92, 158);
inline const QColor kBackDark(16, 60, 110);
inline const QColor kOutline(40, 36, 28, 200);

// Inks of the faces.
inline const QColor kInk(22, 30, 60);         // numerals, winds
inline const QColor kRed(200, 22, 36);        // 萬, 中, red dots
inline const QColor kGreen(14, 124, 66);      // 發, bamboo, green dots
inline const QColor kBlue(28, 78, 160);       // 白's frame, blue dots

// Table and controls.
inline const QColor kFeltCentre(40, 118, 78);
inline const QColor kFeltEdge(14, 60, 38);
inline const QColor kWood(110, 62, 30);
inline const QColor kWoodDark(62, 32, 14);
inline const QColor kGold(236, 196, 92);
inline const QColor kGoldDark(150, 104, 30);
inline const QColor kCream(255, 246, 222);

}  // namespace gen::palette
