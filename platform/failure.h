#pragma once
// Failures and program end, carried over from the original's error model:
// a failing operation throws Failure; "skip the failing statement and go on"
// is skipFailure around that one statement; the immediate program end is
// ProgramEnd, which is deliberately not a Failure so nothing swallows it.
#include <functional>
#include <stdexcept>
#include <string>

namespace platform {

enum class FailureKind {
    General,
    Subscript,     // index out of an array's bounds
    Overflow,      // a number does not fit its type
    TypeMismatch,  // a text that is not a number, and the like
    InvalidCall,   // an argument a procedure does not accept
    File,          // a file cannot be opened, read or written
    Device,        // a device (sound, camera) cannot be used
    Network,       // the socket cannot do what was asked
    Object,        // an object that does not exist (unloaded window, missing element)
};

const char* failureKindName(FailureKind kind);

class Failure : public std::runtime_error {
public:
    Failure(FailureKind kind, const std::string& what);
    FailureKind kind() const { return kind_; }

private:
    FailureKind kind_;
};

[[noreturn]] void fail(FailureKind kind, const std::string& what);

// The immediate end of the program. main() catches it and exits with its
// status; tests catch it and assert on it.
struct ProgramEnd {
    int status = 0;
};

[[noreturn]] void endProgram(int status = 0);

// Runs one statement; a failure in it is dropped and the caller goes on.
// ProgramEnd passes through (it is not a std::exception).
template <class F>
void skipFailure(F&& statement) {
    try {
        statement();
    } catch (const std::exception&) {
    }
}

// What happens when the program end, or a failure nothing handled, reaches
// the edge of an event handler (a click, a timer, socket data), where it
// cannot travel further up: by default the process ends at once with the
// status (1 for an unhandled failure, after printing it). Tests install a
// handler that records the end instead.
using ProgramEndHandler = std::function<void(int status, const std::string& reason)>;
void setProgramEndHandler(ProgramEndHandler handler);  // empty restores the default
void endAtEventEdge(int status, const std::string& reason);

// Ends the process at once with the status, after flushing the standard
// streams: no exit handlers, no destructors of statics (threads of the
// toolkit may still run beside them). In the sanitizer build the leak check
// that a normal exit makes runs first, so a process that ends this way is
// checked as well (a leak then ends it with the sanitizer's status instead).
[[noreturn]] void exitAtOnce(int status);

// Runs an event handler; the program end and unhandled failures inside it
// stop at this edge.
template <class F>
void guardEvent(F&& handler) {
    try {
        handler();
    } catch (const ProgramEnd& end) {
        endAtEventEdge(end.status, "");
    } catch (const std::exception& e) {
        endAtEventEdge(1, e.what());
    }
}

}  // namespace platform
