#include "platform/failure.h"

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

}  // namespace platform
