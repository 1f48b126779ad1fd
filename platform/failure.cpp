#include "platform/failure.h"

#include <unistd.h>

#include <cstdio>

#if defined(DORVANA_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

const char* failureKindName(FailureKind kind) {
    switch (kind) {
    case FailureKind::General: return "general";
    case FailureKind::Subscript: return "subscript out of range";
    case FailureKind::Overflow: return "overflow";
    case FailureKind::TypeMismatch: return "type mismatch";
    case FailureKind::InvalidCall: return "invalid procedure call";
    case FailureKind::File: return "file";
    case FailureKind::Device: return "device";
    case FailureKind::Network: return "network";
    case FailureKind::Object: return "object";
    }
    return "unknown";
}

Failure::Failure(FailureKind kind, const std::string& what)
    : std::runtime_error(std::string(failureKindName(kind)) + ": " + what), kind_(kind) {}

void fail(FailureKind kind, const std::string& what) { throw Failure(kind, what); }

void endProgram(int status) { throw ProgramEnd{status}; }

namespace {
ProgramEndHandler& endHandler() {
    static ProgramEndHandler h;
    return h;
}
}  // namespace

void setProgramEndHandler(ProgramEndHandler handler) { endHandler() = std::move(handler); }

void endAtEventEdge(int status, const std::string& reason) {
    if (endHandler()) {
        endHandler()(status, reason);
        return;
    }
    if (!reason.empty()) std::fprintf(stderr, "dorvana: unhandled failure: %s\n", reason.c_str());
    exitAtOnce(status);  // the original's immediate end: no unload handlers, nothing else runs
}

void exitAtOnce(int status) {
    std::fflush(nullptr);
#if defined(DORVANA_LEAK_CHECK)
    __lsan_do_leak_check();
#endif
    _exit(status);
}

}  // namespace platform
