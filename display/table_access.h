#pragma once
// Short ways to the table record, a seat's hand record, the main window and
// the layout's scale, for the player's and the watcher's display paths.
#include "model/state.h"
#include "model/table.h"
#include "resources/forms/main_form.h"

namespace display {

inline model::Table& table() { return model::state.table; }
inline model::SeatHand& hand(int seat) { return table().custom(seat); }
inline forms::MainForm& mainForm() { return *forms::mainForm; }
inline float sx() { return table().scaleX; }
inline float sy() { return table().scaleY; }

}  // namespace display
