// The economy's balance over the authored tables, or a folder of others:
// one play idle only, one tapping half the time, each through the authored
// missions and the laps past them (tools/balance/balance.h).
//
//   balance [--laps N] [TABLES_FOLDER]
#include <stdlib.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/balance/balance.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    CLI::App cli{"balance: the economy played out, stage by stage"};
    std::string tables = (fs::path(STICKDUEL_CONTENT_DIR) / "tables").string();
    int laps = 1;
    cli.add_option("--laps", laps, "Laps past the authored missions, each replaying them all (0 to 100; 1)")
        ->type_name("N");
    cli.add_option("tables", tables, "Folder of the tables to play (default: the authored ones)")
        ->type_name("TABLES_FOLDER");
    CLI11_PARSE(cli, argc, argv);
    if (laps < 0 || laps > 100) {
        std::fprintf(stderr, "balance: --laps %d: expected 0 to 100\n", laps);
        return 2;
    }

    // The record's saves go to a scratch folder (memory-backed when there is one).
    std::string tmpl = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                       "stickduel-balance-XXXXXX";
    if (!mkdtemp(tmpl.data())) return 1;
    fs::path data = tmpl;
    auto idle = balance::Play(tables, data, false, laps);
    auto tapping = idle ? balance::Play(tables, data, true, laps) : std::nullopt;
    fs::remove_all(data);
    if (!idle || !tapping) {
        std::fprintf(stderr, "balance: the tables in %s do not load\n", tables.c_str());
        return 1;
    }
    balance::Print(stdout, "idle only", *idle);
    balance::Print(stdout, "tapping half the time", *tapping);
    return 0;
}
