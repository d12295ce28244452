// The shipped content as the game loads it: every asset, table and scene
// builds without a single error line.
#include <cstdlib>
#include <fstream>

#include "engine/content/scenes.h"
#include "game/data/startup/game_content.h"
#include "support/game_test.h"

namespace {

class ShippedContentTest : public testing_support::GameTest {};

TEST_F(ShippedContentTest, AssetsTablesAndBothScenesLoadWithoutErrors) {
    const char* source = std::getenv("STICKDUEL_SOURCE");
    ASSERT_NE(source, nullptr);
    auto content = std::filesystem::path(source) / "content";
    ctx_.paths().content = content;
    ctx_.paths().persistentData = TempFolder();
    game::RegisterGameContent();
    ASSERT_TRUE(game::LoadGameContent(content));
    engine::InstallSceneBuilder(world(), content / "scenes");
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        world().LoadScene(index);
        frame();
        EXPECT_FALSE(world().roots().empty());
    }
    for (auto& line : log_.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

// The graph may route only the game's twelve events: one more is one error
// naming the file and the path, and the game does not start on it.
TEST_F(ShippedContentTest, AGraphRoutingAnUnknownEventStopsTheLoadWithOneError) {
    const char* source = std::getenv("STICKDUEL_SOURCE");
    ASSERT_NE(source, nullptr);
    auto content = TempFolder() / "content";
    std::filesystem::copy(std::filesystem::path(source) / "content", content,
                          std::filesystem::copy_options::recursive);
    auto graph = content / "ui" / "navigation.json";
    std::ofstream(graph, std::ios::trunc)
        << R"({"events": {"GE_Mainbase": {"show": ["Mainbase"]}, "GE_Shop": {"show": ["Shop"]}}})";
    ctx_.paths().content = content;
    ctx_.paths().persistentData = TempFolder() / "data";
    game::RegisterGameContent();
    EXPECT_FALSE(game::LoadGameContent(content));
    EXPECT_EQ(log_.Texts(engine::LogLevel::Error),
              std::vector<std::string>{graph.string() + ": events/GE_Shop: not a game event"});
}

}  // namespace
