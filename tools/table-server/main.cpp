// table-server --port PORT [--hands N] [--seed S] [--log FILE]
//              [--turn-seconds T] [--ready-seconds R] [--chat-seconds C] [--web URL] [--coins C]
//              [--watch NAME:SEAT]...
#include <QCoreApplication>

#include <iostream>
#include <string>
#include <vector>

#include "server.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    table_server::Options options;
    std::string error;
    if (!table_server::parseOptions(args, options, error)) {
        std::cerr << "table-server: " << error << "\n"
                  << "usage: table-server --port PORT [--hands N] [--seed S] [--log FILE]"
                     " [--turn-seconds T] [--ready-seconds R] [--chat-seconds C] [--web URL] [--coins C]"
                     " [--watch NAME:SEAT]...\n";
        return 2;
    }
    if (!table_server::start(options)) return 1;
    return app.exec();
}
