/*
 * Parses the command line into GameOptions and returns RunGame's result as the exit code.
 */
#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/GameOptions.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
    redline::GameOptions options;
    CLI::App cli{"Redline Moto - motorbike racing"};
    redline::AddOptions(cli, options);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help also arrives as a ParseError; exit prints it and returns 0.
        return cli.exit(e);
    }
    return redline::RunGame(options);
}
