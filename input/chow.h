#pragma once
// The chow of a claimed discard: the ways the own concealed tiles chow it,
// sent at once when there is one, offered on the Chi rows when there are
// several.
#include <cstdint>

namespace input {

// Lists the chows of the claimed tile into chowChoice (pairs of hand slots,
// lower rank first) and sends the only one or shows the rows. The wild tiles
// at the front of the sorted concealed part never take part.
void ChooseChow(int16_t tile);
// A click on option tile Chi(index) (0 to 5): sends the option it belongs to.
void Chi_Click(int16_t index);

}  // namespace input
