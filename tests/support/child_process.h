#pragma once
// A test program that a test starts again as a helper process (for instance
// as the client a stand-in hall starts): the helper's body is registered by
// name and runs instead of the tests when the program finds its name in
// DORVANA_TEST_CHILD, so it is no test of its own and never shows in a test
// list.
#include <functional>
#include <string>

namespace testsupport {

// The variable that names the helper to run.
inline constexpr const char* childVariable = "DORVANA_TEST_CHILD";

// Registers a helper body under a name; returns true (for a static initialiser).
bool RegisterChild(const std::string& name, std::function<int()> body);

// Runs the helper DORVANA_TEST_CHILD names and gives its exit status; -1
// when the variable is not set (the tests run). A name nothing registered
// ends with status 2.
int RunChildIfAsked();

}  // namespace testsupport
