/*
 * Turns the arguments into options and hands them to app::run, whose result becomes the exit code.
 * A mistake ends with 2 and --help with 0, both before app::run is entered.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = app::parseOptions(args);
    if (auto* err = std::get_if<std::string>(&parsed)) {
        // One line: the mistake, and where the options are listed.
        std::fprintf(stderr, "quillory: %s (quillory --help lists the options)\n", err->c_str());
        return 2;
    }
    const auto& options = std::get<app::Options>(parsed);
    if (options.help) {
        std::fputs(app::usage().c_str(), stdout);
        return 0;
    }
    return app::run(options);
}
