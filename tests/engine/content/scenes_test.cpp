/*
 * Writes numbered scene files to a temporary folder, installs the scene builder on the world and
 * loads scenes by index. After LoadScene() and a frame, the tests look at the world's objects and
 * at the log. The builder must be installed before the first load, as it is what turns a scene
 * number into a file and the file into objects.
 */
#include "engine/content/scenes.h"

#include "content_fixture.h"
#include "engine/core/files.h"
#include "engine/core/world.h"

namespace {

using content_test::ContentTest;
using content_test::Probe;
using engine::LogLevel;

class SceneFileTest : public ContentTest {
protected:
    std::filesystem::path Scenes() { return TempFolder(); }
    // Goes through SceneFile(), the same mapping from index to path that the expected error texts
    // use, so no file name is spelled out here.
    void Write(int index, const std::string& text) {
        ASSERT_TRUE(engine::WriteFileAtomic(engine::SceneFile(Scenes(), index), text));
    }
};

TEST_F(SceneFileTest, LoadSceneByNumberReplacesTheOldScene) {
    Write(0,
          R"({"objects": [{"name": "Loader", "components": [{"type": "Probe", "fields": {"speed": 1}}]}]})");
    Write(1, R"({"objects": [{"name": "Game"}, {"name": "Camera"}]})");
    engine::InstallSceneBuilder(world(), Scenes());
    auto& kept = world().CreateObject("~kept");
    // Marks the object to survive both loads below, while Loader, which came from scene 0, must
    // vanish when scene 1 replaces it.
    world().DontDestroyOnLoad(kept);

    world().LoadScene(0);
    frame();
    ASSERT_NE(world().Find("Loader"), nullptr);
    EXPECT_TRUE(world().Find("Loader")->GetComponent<Probe>()->awoke);

    world().LoadScene(1);
    frame();
    EXPECT_EQ(world().Find("Loader"), nullptr);
    EXPECT_NE(world().Find("Game"), nullptr);
    EXPECT_NE(world().Find("Camera"), nullptr);
    EXPECT_NE(world().Find("~kept"), nullptr);
    EXPECT_EQ(world().sceneIndex(), 1);
    EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

TEST_F(SceneFileTest, BrokenSceneFilesAreOneLoggedErrorNamingTheFile) {
    struct Case {
        const char* text;  // none: no file at all
        const char* expected;
    };
    const std::string file = engine::SceneFile(Scenes(), 2).string();
    const Case cases[] = {
        {nullptr, ": cannot read the file"},
        {R"({"objects": [}")", ": bad JSON: "},
        {R"({"objects": [], "far": 88e8888})", ": bad JSON: "},  // past a double's range
        {R"({"objects": {}})", ": /objects: a scene needs an array of objects"},
        {R"({"objects": [], "extra": 1})", ": /extra: unknown key 'extra' of a scene"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         ": /objects/0/components/0/type: unknown component type 'Nope'"},
    };
    engine::InstallSceneBuilder(world(), Scenes());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Clears away the previous case's text, so the case without text really meets a missing
        // file.
        std::filesystem::remove(file);
        if (c.text) Write(2, c.text);
        // The log is shared by the cases; clearing it lets the count of exactly one error apply to
        // this load alone.
        log_.Clear();
        world().LoadScene(2);
        frame();
        auto errors = log_.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].starts_with("Scene 2 not loaded: " + file + c.expected)) << errors[0];
        // A scene can fail after some objects were created, as with the unknown component on A.
        // This frame lets the leftovers go before the world is checked.
        frame();
        EXPECT_TRUE(world().roots().empty());
    }
}

}  // namespace
