// The navigation graph content/ui/navigation.json: whatever the text, it is
// refused (the graph keeps what it had) or read into routes of non-empty
// view names, and every event of it can be applied and sent.
#include "engine/ui/game_events.h"
#include "engine/ui/navigation.h"
#include "fuzz/varasset/fuzz_common.h"

namespace {
constexpr std::string_view kGood = R"({"events":{"GE_Mainbase":{"hide":["Search"],"show":["Mainbase"]}}})";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Context ctx;
    auto& navigation = ctx.Get<engine::Navigation>();
    FUZZ_CHECK(navigation.LoadText(kGood, "good.json"));
    auto before = navigation.routes().size();
    if (!navigation.LoadText(AsText(data, size), "navigation.json")) {
        FUZZ_CHECK(navigation.routes().size() == before);
        return 0;
    }
    std::vector<std::string> events;
    for (const auto& [event, route] : navigation.routes()) {
        for (const auto& view : route.hide) FUZZ_CHECK(!view.empty());
        for (const auto& view : route.show) FUZZ_CHECK(!view.empty());
        events.push_back(event);
    }
    navigation.CheckViews();
    navigation.CheckEvents({"GE_Mainbase"});
    for (const auto& event : events) ctx.Get<engine::GameEvents>().Send(event);
    return 0;
}
