#pragma once
// Buttons with a caption: one look for the toolbar, dialogs and prompts.
#include <QColor>
#include <QPainter>
#include <QString>

namespace gen {

struct ButtonStyle {
    QColor top, bottom, rim, text, textOutline;
    bool glow = false;     // a light halo: the hover or offered state
    bool pressed = false;  // sunk in: darker, text moved down one pixel
};

// The toolbar's red lacquer with gold writing, normal and hover.
ButtonStyle lacquer(bool hover);
// A jade button for dialogs, normal and lit.
ButtonStyle jade(bool lit);
// Dark wood with gold writing.
ButtonStyle wood(bool lit);

// A rounded button over the whole canvas with its caption fitted inside.
void captionButton(QPainter& p, const QString& caption, const ButtonStyle& style, qreal textFill = 0.72);

}  // namespace gen
