// The desktop notification schedule "notifications.json" as the service
// reads it when the game starts: whatever the file holds, the service starts
// (empty when the file is bad) with only notifications still to come, and
// the schedule it writes back reads as the same schedule.
#include <cstdlib>

#include "engine/services/desktop.h"
#include "fuzz/fuzz_folder.h"
#include "fuzz/varasset/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Nothing may be shown on a desktop while fuzzing.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    ClearFuzzFolder();
    WriteFuzzFile(FuzzFolder() / "notifications.json", AsText(data, size));
    engine::Context ctx;
    ctx.paths().persistentData = FuzzFolder();
    engine::services::DesktopNotifications first;
    auto now = ctx.clock().WallNow();
    for (const auto& n : first.scheduled()) FUZZ_CHECK(n.fireTime > now);

    engine::services::ScheduledNotification extra;
    extra.id = 1000;
    extra.title = "Come back";
    extra.text = "Your gunman is waiting";
    extra.fireTime = now + std::chrono::hours(24);
    first.Send(extra);
    first.Flush();  // as the end of the frame does

    engine::services::DesktopNotifications second;
    FUZZ_CHECK(second.scheduled().size() == first.scheduled().size());
    for (size_t i = 0; i < first.scheduled().size(); ++i) {
        const auto& a = first.scheduled()[i];
        const auto& b = second.scheduled()[i];
        FUZZ_CHECK(a.id == b.id && a.title == b.title && a.text == b.text);
        // The file keeps whole seconds.
        FUZZ_CHECK(std::chrono::floor<std::chrono::seconds>(a.fireTime) == b.fireTime);
    }
    return 0;
}
