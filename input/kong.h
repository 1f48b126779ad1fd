#pragma once
// The kongs of an offer: one-tile kongs onto laid pungs, the kong of the
// claimed discard and concealed kongs, sent at once when there is one,
// offered on the Gang rows when there are several.
#include <cstdint>

namespace input {

// Lists the kongs the offer allows (allowedOps) into kongChoice, one-tile
// kongs first, then the discard's, then the concealed ones; the concealed
// part must be sorted. In automatic play (claimState 3) the first is sent
// and nothing is shown. Any failure ends the client.
void ChooseKong();
// A click on option Gang(index) (0 to 4): sends the kong of the kind its
// tile makes.
void Gang_Click(int16_t index);

}  // namespace input
