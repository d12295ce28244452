// The collections as the shared asset file declares them: each kind's names
// are checked when the file loads, and a name of nothing is one error
// naming the file and the JSON path.
#include "corelib/collection_assets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "corelib/collections.h"
#include "engine/content/templates.h"
#include "support/game_test.h"

namespace {

using corelib::PrefabCollector;
using corelib::SoundCollector;
using corelib::StringCollector;
using corelib::TextureCollector;
using engine::LogLevel;

// Fixture with three clips, a temporary content folder and one picture file. The names used by the
// tests are resolved against these, so a new name in a passing case has to be added here first.
class CollectionAssetsTest : public testing_support::GameTest {
protected:
    // Registration comes before any Load, since the entries name their kind by a "type" string
    // such as "SoundCollector".
    CollectionAssetsTest() {
        corelib::RegisterCollectionAssetTypes();
        // These names serve both the sound lists and the string lists marked clipNames.
        // "Gun_Shot_9" and "Jmup" in the failing cases are near misses of them.
        for (const char* name : {"Jump", "JumpFail", "Gun_Shot_1"})
            engine::AudioSystem::Current().AddClip(
                std::make_unique<engine::AudioClip>(name, 100, std::vector<float>(10, 0.1f)));
        ctx_.paths().content = TempFolder();
        std::filesystem::create_directories(ctx_.paths().content / "pictures");
        // The bytes are no image, yet the entry is expected to load, so a texture list needs no
        // more than the file's presence at this stage.
        std::ofstream(ctx_.paths().content / "pictures" / "coin.png") << "not really a picture";
    }
    // Wraps the entries in the "assets" array, so the first one is /assets/0 in error paths. The
    // name "assets.json" becomes the prefix of the logged errors.
    bool Load(const std::string& entries) {
        return varasset::LoadAssets(R"({"assets":[)" + entries + "]}", "assets.json",
                                    engine::Assets::Current());
    }
    template <class T>
    T* Get(const char* name) {
        return engine::Assets::Current().FindAs<T>(name);
    }
};

TEST_F(CollectionAssetsTest, EveryKindLoadsItsItemsByName) {
    // The template is added before the late checks run, because "Fx - Coin" in the Effects list is
    // looked up there.
    engine::Templates::Current().Add(nlohmann::json{{"id", "Fx - Coin"}, {"root", {{"name", "Coin"}}}},
                                     "fx_coin.json", "fx_coin");
    // The sound list is written in reverse order on purpose for the index check below: JumpFail
    // stands first in the JSON.
    ASSERT_TRUE(Load(R"({"name":"Sounds","type":"SoundCollector","list":["JumpFail","Jump"]},
        {"name":"jumpSound","type":"StringCollector","clipNames":true,"list":["Jump","JumpFail"]},
        {"name":"Modes","type":"StringCollector","list":["run","shoot"]},
        {"name":"Effects","type":"PrefabCollector","list":["Fx - Coin"]},
        {"name":"Icons","type":"TextureCollector","list":["pictures/coin.png"]})"));
    EXPECT_TRUE(varasset::RunLateAssetChecks());
    // A fully valid load must leave the log empty, warnings included, so a sorted list must not
    // count as something to report.
    EXPECT_TRUE(log_.Lines().empty());

    auto* sounds = Get<SoundCollector>("Sounds");
    ASSERT_NE(sounds, nullptr);
    EXPECT_EQ(sounds->Get("Jump"), engine::AudioSystem::Current().FindClip("Jump"));
    // Indexes follow the sorted names and not the file: Jump is 0 and JumpFail is 1.
    EXPECT_EQ(sounds->IndexOf("JumpFail"), 1);
    EXPECT_EQ(Get<StringCollector>("jumpSound")->list, (std::vector<std::string>{"Jump", "JumpFail"}));
    EXPECT_EQ(Get<StringCollector>("Modes")->Get("shoot"), "shoot");
    auto* effects = Get<PrefabCollector>("Effects");
    ASSERT_NE(effects->Get("Fx - Coin"), nullptr);
    EXPECT_EQ(effects->Get("Fx - Coin")->id, "Fx - Coin");
    auto* icons = Get<TextureCollector>("Icons");
    ASSERT_NE(icons->Get("coin"), nullptr) << "a picture's id is its file name";
    EXPECT_EQ(icons->Get("coin")->file, std::filesystem::path("pictures/coin.png"));
}

// Runs one faulty entry at a time and compares the complete list of errors, so a second message
// for the same fault would fail the test too.
TEST_F(CollectionAssetsTest, ANameOfNothingIsOneErrorAndAddsNothing) {
    struct Case {
        std::string entry;
        std::string error;
    };
    // The path points as deep as the fault allows: the second name of a list gives /list/1, a list
    // of the wrong shape gives /list, and a misspelt key gives that key. The absolute path is
    // refused even on a machine where the file exists. In the PrefabCollector case "Fx" draws no
    // error, since template names wait for the late check, while the empty name fails at once.
    const Case cases[] = {
        {R"({"name":"A","type":"SoundCollector","list":["Jump","Jmup"]})",
         "/assets/0/list/1: no audio clip named \"Jmup\" (content/audio)"},
        {R"({"name":"A","type":"StringCollector","clipNames":true,"list":["Gun_Shot_9"]})",
         "/assets/0/list/0: no audio clip named \"Gun_Shot_9\" (content/audio)"},
        {R"({"name":"A","type":"TextureCollector","list":["pictures/cion.png"]})",
         "/assets/0/list/0: no picture file \"pictures/cion.png\" in the content folder"},
        {R"({"name":"A","type":"TextureCollector","list":["/etc/passwd"]})",
         "/assets/0/list/0: no picture file \"/etc/passwd\" in the content folder"},
        {R"({"name":"A","type":"SoundCollector","list":"Jump"})",
         "/assets/0/list: expected an array of names"},
        {R"({"name":"A","type":"PrefabCollector","list":["Fx",""]})", "/assets/0/list/1: expected a name"},
        {R"({"name":"A","type":"SoundCollector","lst":[]})", "/assets/0/lst: unknown key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The log is compared as a whole below, so errors from the case before must be gone.
        log_.Clear();
        EXPECT_FALSE(Load(c.entry));
        EXPECT_EQ(log_.Texts(LogLevel::Error), std::vector<std::string>{"assets.json: " + c.error});
        // One bad name drops the whole collection, even when another name in it was good, as
        // "Jump" is in the first case. This also lets the cases share the name "A".
        EXPECT_EQ(engine::Assets::Current().Find("A"), nullptr);
    }
}

// Template ids can only be checked once the templates are in, which is
// after the shared assets load.
TEST_F(CollectionAssetsTest, AnUnknownTemplateIdFailsTheLateCheck) {
    // Load succeeds with no template present at all. An unknown id here is not yet an error.
    ASSERT_TRUE(Load(R"({"name":"Effects","type":"PrefabCollector","list":["Fx - Coin","Fx - Cion"]})"));
    // Just one of the two ids gets its template, so the late check must report index 1 and leave
    // index 0 alone.
    engine::Templates::Current().Add(nlohmann::json{{"id", "Fx - Coin"}, {"root", {{"name", "Coin"}}}},
                                     "fx_coin.json", "fx_coin");
    EXPECT_FALSE(varasset::RunLateAssetChecks());
    EXPECT_EQ(log_.Texts(LogLevel::Error),
              std::vector<std::string>{
                  "assets.json: /assets/0/list/1: no template named \"Fx - Cion\" (content/templates)"});
    log_.Clear();
    // The failed check is not kept for another try: the second run returns true although "Fx -
    // Cion" is still unknown.
    EXPECT_TRUE(varasset::RunLateAssetChecks()) << "each check runs once";
}

}  // namespace
