/*
 * Turns the command line into an Options, or into an exit status with the reason on standard
 * error. The parser library stores flags, names and URLs straight into the caller's Options, while
 * numbers, the date and the taps arrive as plain text and are converted once parsing has
 * succeeded. The first value refused ends the work at once, so the Options may be half filled and
 * is fit for use only when ParseOptions returns nothing. GameApp keeps a reference to that
 * Options, and main reads it throughout the run.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <limits>

#include "app/play_report.h"
#include "engine/core/text.h"

namespace app {
namespace {

// The whole text as a number within [min, max], else nothing. The numeric
// options are read here rather than by the option parser, which takes "" as
// no value at all, lets NaN through a range check and wraps or clips numbers
// too big for their type.
template <class T>
std::optional<T> NumberIn(const std::string& text, T min, T max) {
    T value{};
    if (!engine::ParseNumber(text, value)) return std::nullopt;
    // The test must stay a negated "inside": both comparisons are false for NaN, so "value < min
    // || value > max" would accept it.
    if (!(value >= min && value <= max)) return std::nullopt;  // NaN is in no range
    return value;
}

// Returns the status as well as printing, so that a check in ParseOptions can refuse and leave in
// one statement.
int Refuse(const std::string& what) {
    std::cerr << "stickduel: " << what << "\n"
              << "Run 'stickduel --help' for the options.\n";
    return 2;
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The game's dates are nanoseconds from 1970 in 64 bits: from 1970 (earlier
// dates are refused) to 2262-04-11 23:47:16, the last whole second they hold.
using ClockSeconds = std::chrono::sys_seconds;
constexpr ClockSeconds kFirstClock{};
// Rounded down because the clock's maximum is 9223372036.854775807 seconds: one whole second more
// would overflow when ParseClock converts back to nanoseconds.
constexpr ClockSeconds kLastClock =
    std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::time_point::max());

// Splits the moment into its midnight and the time since. For kLastClock, 9223372036 seconds are
// 106751 days and 85636 seconds, which gives 23:47:16.
std::string ClockText(ClockSeconds t) {
    using namespace std::chrono;
    auto day = floor<days>(t);
    year_month_day date{day};
    hh_mm_ss time{t - day};
    char text[80];  // room for whatever the format can print
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02ld", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                  static_cast<long>(time.seconds().count()));
    return text;
}

// "YYYY-MM-DD HH:MM:SS" (UTC), exactly, as a real date the clock holds.
std::optional<std::chrono::system_clock::time_point> ParseClock(const std::string& text) {
    using namespace std::chrono;
    // In the shape a "d" stands for any digit and other characters for themselves. Matching it
    // first means the stoi calls below see digits only, at most four, so they can neither throw
    // nor overflow.
    constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
    if (text.size() != kShape.size()) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        // The cast is needed because isdigit is undefined for a negative char, which a byte
        // outside ASCII can be.
        bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
    }
    auto field = [&](size_t at, size_t n) { return std::stoi(text.substr(at, n)); };
    year_month_day date{year(field(0, 4)), month(field(5, 2)), day(field(8, 2))};
    int h = field(11, 2), m = field(14, 2), sec = field(17, 2);
    // date.ok() knows the month lengths and leap years: 2023-02-29 is refused, 2024-02-29 passes.
    // A leap second written as :60 is refused too.
    if (!date.ok() || h > 23 || m > 59 || sec > 59) return std::nullopt;
    ClockSeconds at = sys_days(date) + hours(h) + minutes(m) + seconds(sec);
    // Compared in whole seconds, before the cast to the clock's finer unit: a year such as 9999
    // fits in seconds but would overflow in nanoseconds.
    if (at < kFirstClock || at > kLastClock) return std::nullopt;
    return time_point_cast<system_clock::duration>(at);
}

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"stickduel: a stickman gunman trains, upgrades and duels"};
    cli.set_version_flag("--version", std::string("stickduel ") + STICKDUEL_VERSION);
    // The parser holds references to these and fills them during parse, so they are read only
    // after it.
    std::string frames, fixedDt, screenshotFrame, seed, clock;
    std::vector<std::string> taps;
    cli.add_flag("--headless", o.headless, "Run without a window or an audio device");
    // The pointer is kept, like those of the other options naming a file, for the empty-name check
    // at the end.
    auto* dataDir =
        cli.add_option(
               "--data-dir", o.dataDir,
               "Folder for the saved game, the log and other player data, one game at a time (default below)")
            ->type_name("DIR");
    cli.add_option("--frames", frames, "Quit after this many frames")->type_name("N");
    cli.add_option("--fixed-dt", fixedDt, "Advance time by exactly this many seconds a frame (0.0001 to 1)")
        ->type_name("S");
    cli.add_option("--config-url", o.configUrl, "Base URL the configuration tables are fetched from")
        ->type_name("URL");
    cli.add_option("--remote-config-url", o.remoteConfigUrl, "URL of the remote settings (a JSON object)")
        ->type_name("URL");
    cli.add_flag("--autoplay", o.autoplay, "Let the bot play");
    auto* shot = cli.add_option("--screenshot", o.screenshot, "Write a PNG of one frame to this file")
                     ->type_name("FILE");
    // Checked below rather than by the parser, whose "Needs:" note reads as part of the option.
    cli.add_option("--screenshot-frame", screenshotFrame, "The frame --screenshot takes (1 when not given)")
        ->type_name("N");
    cli.add_option("--until", o.until, "End the run once the player reaches this mission and stage")
        ->type_name("M-S");
    auto* report =
        cli.add_option("--play-report", o.playReport,
                       "At the end, write a report of the run (time, frame costs, memory, warnings)")
            ->type_name("FILE");
    auto* logFile =
        cli.add_option("--log-file", o.logFile, "Write the log to this file instead of the data folder's")
            ->type_name("FILE");
    cli.add_flag("--verbose", o.verbose, "Show every log line on the terminal, not only warnings and errors");
    cli.add_option("--seed", seed, "Seed for the game's random numbers (0 to 4294967295)")->type_name("N");
    cli.add_option("--clock", clock,
                   "Start the game's date at this UTC moment (1970 to 2262-04-11); it runs on with game time")
        ->type_name("\"YYYY-MM-DD HH:MM:SS\"");
    cli.add_option("--tap", taps, "Tap at X,Y (pixels from the top-left of 540x960) at frame N; repeatable")
        ->type_name("N:X,Y");
    cli.footer(
        "Keys in the window:\n"
        "  Space   tap (at the middle of the screen)\n"
        "  1       select the run training\n"
        "  2       select the shoot training\n"
        "  Escape  close the topmost closable screen\n"
        "  F1      let the bot play, or take the game back\n"
        "\n"
        "Data folder: $XDG_DATA_HOME/stickduel, or ~/.local/share/stickduel when XDG_DATA_HOME\n"
        "is not set; --data-dir puts it elsewhere. It holds the saved game and the log,\n"
        "stickduel.log, with every line; the terminal shows only warnings and errors.");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        return Refuse(e.what());
    }

    constexpr long long kMostFrames = std::numeric_limits<long>::max();
    // Asks whether the option appeared at all, which an empty text cannot tell. The name must
    // match one registered above: get_option throws for an unknown one, and no handler surrounds
    // these calls.
    auto given = [&](const char* name) { return cli.get_option(name)->count() > 0; };
    if (given("--frames")) {
        // Zero is refused although Options uses it for "no limit"; leaving the option out is the
        // way to ask for that.
        auto n = NumberIn(frames, 1LL, kMostFrames);
        if (!n)
            return Refuse("--frames " + Quoted(frames) + ": expected a whole number of frames, 1 or more");
        o.frames = *n;
    }
    if (given("--screenshot-frame")) {
        // An empty name given to --screenshot passes here, so that the last check can report the
        // empty name itself.
        if (o.screenshot.empty() && !given("--screenshot"))
            return Refuse("--screenshot-frame needs --screenshot, the file to write the frame to");
        auto n = NumberIn(screenshotFrame, 1LL, kMostFrames);
        if (!n)
            return Refuse("--screenshot-frame " + Quoted(screenshotFrame) +
                          ": expected a whole number of frames, 1 or more");
        o.screenshotFrame = *n;
    }
    if (given("--fixed-dt")) {
        o.fixedDt = NumberIn(fixedDt, 0.0001, 1.0);
        if (!o.fixedDt)
            return Refuse("--fixed-dt " + Quoted(fixedDt) + ": expected seconds from 0.0001 to 1");
    }
    if (given("--seed")) {
        // Read as long long, so 4294967296 or -1 is refused instead of wrapping into the unsigned
        // seed.
        auto n = NumberIn<long long>(seed, 0, std::numeric_limits<unsigned>::max());
        if (!n) return Refuse("--seed " + Quoted(seed) + ": expected a whole number from 0 to 4294967295");
        o.seed = static_cast<unsigned>(*n);
    }
    if (given("--clock")) {
        o.clock = ParseClock(clock);
        if (!o.clock)
            return Refuse("--clock " + Quoted(clock) +
                          ": expected a date and time \"YYYY-MM-DD HH:MM:SS\" from " +
                          ClockText(kFirstClock) + " to " + ClockText(kLastClock));
    }
    // Only checked here: the text stays in o.until, and GameApp::Start parses it again for the
    // play report.
    if (given("--until") && !ParseMissionStage(o.until))
        return Refuse("--until " + Quoted(o.until) + ": expected a mission and a stage, like \"2-1\"");
    for (const std::string& tap : taps) {
        ScriptedTap t;
        // For "30:270,480" the colon is at 2 and the comma at 6: the frame is "30", x is the three
        // characters from 3, "270", and y is the rest from 7, "480".
        auto colon = tap.find(':'), comma = tap.find(',');
        auto frame =
            colon == std::string::npos ? std::nullopt : NumberIn(tap.substr(0, colon), 1LL, kMostFrames);
        // A missing colon is npos, the largest value, so "comma < colon" covers that case as well
        // as a comma before the colon.
        auto x = comma == std::string::npos || comma < colon
                     ? std::nullopt
                     : NumberIn(tap.substr(colon + 1, comma - colon - 1), 0.0, 540.0);
        // Read only once x is good, which proves there is a comma; otherwise npos + 1 would wrap
        // to 0 and y would be read from the start of the text.
        auto y = x ? NumberIn(tap.substr(comma + 1), 0.0, 960.0) : std::nullopt;
        if (!frame || !x || !y)
            return Refuse("--tap " + Quoted(tap) +
                          ": expected N:X,Y, a frame from 1 and a point inside 540x960");
        t.frame = static_cast<long>(*frame);
        t.x = static_cast<float>(*x);
        // Kept as counted from the top; GameApp::BeforeFrame flips it to the input's bottom-up
        // axis, so 100 becomes 860 on the 960-high screen.
        t.y = static_cast<float>(*y);
        o.taps.push_back(t);
    }
    // In Options an empty name means "not given", so without this check --log-file "" would
    // quietly fall back to the data folder's log.
    for (auto* named : {dataDir, shot, logFile, report})
        if (named->count() > 0 && named->as<std::string>().empty())
            return Refuse(named->get_name() + " needs a name, not \"\"");
    return std::nullopt;
}

}  // namespace app
