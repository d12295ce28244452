#include "app/options.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace app {

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"stickduel: a stickman gunman trains, upgrades and duels"};
    cli.set_version_flag("--version", std::string("stickduel ") + STICKDUEL_VERSION);
    cli.add_flag("--headless", o.headless, "Run without a window or an audio device");
    cli.add_option("--data-dir", o.dataDir, "Folder for the saved game and other player data");
    cli.add_option("--frames", o.frames, "Quit after this many frames");
    cli.add_option("--fixed-dt", o.fixedDt, "Advance time by exactly this many seconds a frame")
        ->check(CLI::Range(0.0001, 1.0));
    cli.add_option("--config-url", o.configUrl, "Base URL the configuration tables are fetched from");
    cli.add_option("--remote-config-url", o.remoteConfigUrl, "URL of the remote settings (a JSON object)");
    cli.add_flag("--autoplay", o.autoplay, "Let the bot play");
    auto* shot = cli.add_option("--screenshot", o.screenshot, "Write a PNG of one frame to this file");
    cli.add_option("--screenshot-frame", o.screenshotFrame, "Frame to take the screenshot at")->needs(shot);
    cli.add_option("--log-file", o.logFile, "Also write the log to this file");
    cli.add_option("--seed", o.seed, "Seed for the game's random numbers");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "stickduel: " << e.what() << "\n"
                  << "Run 'stickduel --help' for the options.\n";
        return 2;
    }
    if (o.frames < 0 || o.screenshotFrame < 1) {
        std::cerr << "stickduel: --frames and --screenshot-frame take a positive number of frames\n";
        return 2;
    }
    return std::nullopt;
}

}  // namespace app
