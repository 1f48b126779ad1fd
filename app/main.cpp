#include <cstdio>

#include "app/wiring.h"
#include "platform/application.h"
#include "platform/failure.h"

int main(int argc, char** argv) {
    platform::startApplication(argc, argv);
    try {
        app::wireForms();
        app::startClient();
        return platform::runEventLoop();
    } catch (const platform::ProgramEnd& end) {
        return end.status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dorvana: %s\n", e.what());
        return 1;
    }
}
