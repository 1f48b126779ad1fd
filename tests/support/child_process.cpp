#include "tests/support/child_process.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace testsupport {

namespace {
std::map<std::string, std::function<int()>>& children() {
    static std::map<std::string, std::function<int()>> all;
    return all;
}
}  // namespace

bool RegisterChild(const std::string& name, std::function<int()> body) {
    children()[name] = std::move(body);
    return true;
}

int RunChildIfAsked() {
    const char* name = std::getenv(childVariable);
    if (!name || !*name) return -1;
    const auto found = children().find(name);
    if (found == children().end()) {
        std::fprintf(stderr, "no helper process named %s\n", name);
        return 2;
    }
    return found->second();
}

}  // namespace testsupport
