/*
 * Turns the command line into options and runs the game, or ends early with the parser's stop.
 */
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"

int main(int argc, char** argv) {
    auto parsed = app::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (auto* stop = std::get_if<engine::CommandLineStop>(&parsed)) return engine::CommandLine::finish(*stop);
    return app::run(std::get<app::Options>(parsed));
}
