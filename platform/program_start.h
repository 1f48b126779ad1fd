#pragma once
// Starts another program and returns at once, without waiting for it.
#include <string>

namespace platform {

// Runs the program with one argument (the whole command line after the
// program's path); the program's window is meant to appear without taking
// the focus, which is the started program's own matter here. False when it
// could not be started.
bool startProgram(const std::string& program, const std::string& argument);

}  // namespace platform
