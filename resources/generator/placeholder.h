#pragma once
// A plain labelled panel, used while a picture has no drawing of its own.
#include <QPainter>

namespace gen {
void placeholder(QPainter& p, int id);
}
