#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/GameOptions.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
    rl::GameOptions options;
    CLI::App cli{"Redline Moto - motorbike racing"};
    rl::AddOptions(cli, options);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    return rl::RunGame(options);
}
