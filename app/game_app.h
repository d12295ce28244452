// The game put together: which backends run (window or offscreen, sound or
// silence), the authored content loaded, the first scene opened, and what
// happens around each frame (screenshots, frame pacing).
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "app/options.h"

namespace game {
class Autoplay;
class IUserPropertySink;
}  // namespace game

namespace app {

class PlayReport;

// The authored content folder: $STICKDUEL_CONTENT, else the source tree's content/.
std::filesystem::path FindContentFolder(const char* argv0);

// Says why the game does not start: in the log and, when the game would have
// opened a window, in a message window, until the player closes it.
void SayWhyItCannotStart(const Options& options, const std::string& why);

class GameApp {
public:
    explicit GameApp(const Options& options);
    ~GameApp();

    bool Start();
    void BeforeFrame(long frame);
    void AfterFrame(long frame);
    void Quit();
    // The status the game leaves with: 0, or 3 when the bot found itself stuck.
    int exitStatus() const { return exitStatus_; }

private:
    const Options& options_;
    double frameStart_ = 0;
    std::unique_ptr<game::IUserPropertySink> userProperties_;
    std::unique_ptr<game::Autoplay> autoplay_;
    std::unique_ptr<PlayReport> report_;
    int exitStatus_ = 0;
};

}  // namespace app
