#include <cstdio>

#include "app/wiring.h"
#include "platform/application.h"
#include "platform/failure.h"

// The program ends the way the client always ends, at once: the windows are
// not torn down one by one after main. Should the exit handlers run all the
// same (a display connection lost makes the toolkit call exit), the windows
// the forms' statics hold go safely: what they unregister from lives on.
int main(int argc, char** argv) {
    platform::startApplication(argc, argv);
    int status = 0;
    try {
        app::wireForms();
        app::startClient();
        status = platform::runEventLoop();
    } catch (const platform::ProgramEnd& end) {
        status = end.status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dorvana: %s\n", e.what());
        status = 1;
    }
    platform::endAtEventEdge(status, "");
    return status;
}
