#pragma once
// Keeping the hall's main window in step with the client: restored when the
// client leaves the table, fails or ends; minimised when the client's own
// window comes back. The hall window is looked up by its exact title on
// every call, and a hall that is gone ends the client at once: the hall is
// the client's lifeline.
#include <string>

namespace model {

struct HallWindow {
    // The exact title of the hall's main window; set at start-up.
    std::string hallTitle;
};

// Tells the hall window to restore itself and waits until it has. Ends the
// program at once when no window has the title, or when the hall does not
// answer within a few seconds. Before any title is known (start-up) the
// lookup has nothing to look for and the call does nothing.
void RestoreHallWindow();
// The same with minimise.
void MinimizeHallWindow();

}  // namespace model
