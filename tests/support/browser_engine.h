#pragma once
// Whether the web panel's browser engine (its module or the engine's own
// library) is mapped into this process.
#include <fstream>
#include <string>

namespace testsupport {

inline bool BrowserEngineLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libQt6WebEngineCore") != std::string::npos || line.find("libdorvana_browser") != std::string::npos)
            return true;
    return false;
}

}  // namespace testsupport
