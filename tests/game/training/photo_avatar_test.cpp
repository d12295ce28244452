// Hero portraits: each hero of the list is posed, drawn by the portrait
// camera into the photo type's picture and written where GetPath says, with
// the tool's log lines; a list without heroes or without a type in use
// stops at once; a portrait that cannot be written is a warning and the
// heroes after it are still photographed; kept portraits are read back.
#include "game/training/photo_avatar.h"

#include <SDL_image.h>

#include <nlohmann/json.hpp>

#include "engine/anim/constraints.h"
#include "engine/core/files.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"
#include "training_fixture.h"

namespace {

using engine::LogLevel;
using game::PhotoAvatar;
using game::Portraits;

// The studio camera clears to this colour, so a pixel that still matches it was not covered by the
// hero.
const engine::Color kBackdrop = engine::Color::Hex(0x9fb3d9);
const engine::Color kStickman = engine::Color::Hex(0x1e2440);

// Compares the colour channels within 0.02, about 5 steps of 255, which absorbs the rounding to 8
// bits in the PNG. Alpha is left out.
bool Near(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

// A file that does not load gives Pixels without data, so callers assert the size before they look
// at a pixel.
engine::Pixels ReadPng(const std::filesystem::path& file) {
    engine::Pixels px;
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return px;
    // A PNG can decode to several layouts. RGBA32 fixes the byte order to r, g, b, a, which the
    // four bytes per pixel below rely on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    px.width = rgba->w;
    px.height = rgba->h;
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied one by one because SDL may pad them: the pitch can be larger than width
        // * 4.
        auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        px.rgba.insert(px.rgba.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return px;
}

class PhotoAvatarTest : public training_test::TrainingTest {
protected:
    PhotoAvatarTest() {
        EXPECT_TRUE(ctx_.Get<engine::Graphics>().Open());
        // A bare root is enough for a gun here, since the test only counts what hangs on each
        // hand.
        templates().Add(nlohmann::json::parse(R"({"id": "TestGun", "root": {"name": "TestGun"}})"),
                        "TestGun.json", "");
        ctx_.paths().persistentData = TempFolder() / "data";
        // Drops the lines of the set-up, so the warnings a test finds come from its own run.
        log_.Clear();
        // A studio well away from the world: the hero stands at its origin, the camera frames his head.
        auto& studio = world().CreateObject("studio");
        studio.transform().localPosition = {500, 0, 0};
        hero = &world().CreateObject("hero", &studio);
        auto& camObject = world().CreateObject("camera", &studio);
        // An orthographic size of 0.5 is half the frame's height, so the camera at 1.55 sees
        // heights from 1.05 to 2.05.
        camObject.transform().localPosition = {0, 1.55f, -5};
        auto& cam = camObject.AddComponent<engine::Camera>();
        cam.projection = engine::Projection::Orthographic;
        cam.orthographicSize = 0.5f;
        cam.backgroundColor = kBackdrop;
        cam.SetEnabled(false);  // it draws only when a portrait is taken
        photo = &studio.AddComponent<PhotoAvatar>();
        photo->heroTrans = hero;
        photo->cameraRA = &cam;
        // The unknown hero stands in the middle, so a run that stopped at him would leave the boss
        // without a portrait.
        photo->lstHeroId = {"stickman", "no_such_hero", "enemy_boss_01"};
        // The number before the flag scales the picture: 32 x 32 times 2 gives the 64 x 64
        // portrait the tests expect. The flag is isUsing, so of the two types the face alone is
        // photographed.
        PhotoAvatar::InfoPhoto body{"body", "stickman_idle", 0, 40, 80, 1, false, nullptr};
        PhotoAvatar::InfoPhoto face{"face", "stickman_idle", 0, 32, 32, 2, true, nullptr};
        photo->lstType = {body, face};
    }
    // Spells the expected path out instead of asking GetPath, and reads persistentData at the
    // call, so it follows a test that moves the data folder.
    std::filesystem::path Png(const std::string& hero, const char* type = "face") {
        return ctx_.paths().persistentData / "Avatar" / type / (hero + ".png");
    }
    // Runs frames until the portraits are done. The limit of 20 turns a run that hangs into a
    // failed expectation instead of an endless loop.
    void Develop() {
        for (int i = 0; i < 20 && photo->busy(); ++i) frame();
        EXPECT_FALSE(photo->busy());
    }

    engine::SceneObject* hero;
    PhotoAvatar* photo;
};

TEST_F(PhotoAvatarTest, EachHeroIsPhotographedIntoThePngGetPathNames) {
    photo->gunId = "TestGun";
    photo->Photo();
    EXPECT_TRUE(log_.Has(LogLevel::Info, "Choice type face to photo!!!"));
    // The first hero is in the studio at once, his rig off and a gun in each hand.
    ASSERT_EQ(hero->children().size(), 1u);
    auto& model = *hero->children()[0];
    for (auto* rig : model.GetComponentsInChildren<engine::Rig>(true)) EXPECT_EQ(rig->weight, 0);
    for (const char* hand :
         {"hips/spine/armUpperL/armLowerL/handL/leftGun", "hips/spine/armUpperR/armLowerR/handR/rightGun"}) {
        auto* anchor = model.FindChild(hand);
        ASSERT_NE(anchor, nullptr) << hand;
        EXPECT_EQ(anchor->children().size(), 1u) << hand;
    }
    Develop();

    EXPECT_EQ(photo->GetPath("stickman"), Png("stickman"));
    for (const char* id : {"stickman", "enemy_boss_01"}) {
        SCOPED_TRACE(id);
        engine::Pixels px = ReadPng(Png(id));
        ASSERT_EQ(px.width, 64);
        ASSERT_EQ(px.height, 64);
        // The head, 0.18 above the frame's centre: the stickman's colour, or the boss's headband.
        EXPECT_FALSE(Near(px.At(32, 20), kBackdrop));
        // Row 20 is 12 rows above the middle row 32. 64 rows span 1 unit, so the pixel lies 12 /
        // 64, about 0.19 units, above the centre. The boss is not held to this colour because of
        // his headband.
        if (std::string(id) == "stickman") EXPECT_PRED2(Near, px.At(32, 20), kStickman);
        EXPECT_PRED2(Near, px.At(3, 3), kBackdrop);
        auto picture = Portraits::Current().Get(id);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->size(), glm::ivec2(64, 64));
    }
    EXPECT_FALSE(std::filesystem::exists(Png("no_such_hero")));
    // The body type is not in use, so not even its folder may appear.
    EXPECT_FALSE(std::filesystem::exists(ctx_.paths().persistentData / "Avatar" / "body"));
    // A destroyed object may still be listed as a child, so either an empty list or the destroyed
    // mark counts as an empty studio.
    EXPECT_TRUE(hero->children().empty() || hero->children()[0]->destroyed()) << "the studio empties";
    // The hero without a template is passed over without a warning.
    EXPECT_TRUE(log_.Texts(LogLevel::Warning).empty());
}

TEST_F(PhotoAvatarTest, NoHeroOrNoTypeInUseStopsWithItsLine) {
    struct Case {
        bool heroes;
        bool typeInUse;
        const char* line;
    };
    // Each row takes away one precondition and keeps the other, so the line logged names the one
    // that failed.
    const Case cases[] = {{false, true, "Hero id is empty !!!!"},
                          {true, false, "No type is choseen to photo!!!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        log_.Clear();
        if (!c.heroes) photo->lstHeroId.clear();
        photo->lstType[1].isUsing = c.typeInUse;
        photo->Photo();
        EXPECT_FALSE(photo->busy());
        EXPECT_TRUE(hero->children().empty());
        EXPECT_EQ(log_.Texts(LogLevel::Warning), std::vector<std::string>{c.line});
        // Puts back what this row took away, so the next row starts with both a hero and a type in
        // use.
        photo->lstHeroId = {"stickman"};
        photo->lstType[1].isUsing = true;
    }
    // Gives a run that had started after all the time to write something before the folder is
    // looked for.
    frames(4);
    EXPECT_FALSE(std::filesystem::exists(ctx_.paths().persistentData / "Avatar"));
}

TEST_F(PhotoAvatarTest, APortraitThatCannotBeWrittenIsAWarningAndTheOthersAreStillTaken) {
    struct Case {
        const char* name;
        std::function<std::filesystem::path()> dataFolder;
    };
    // The folder comes from a function so that it is prepared when its row runs. Under /proc/self
    // the kernel lets no process create a folder, which makes the second row fail whatever the
    // user's rights.
    const Case cases[] = {
        {"a file where the folder goes",
         [this] {
             auto data = TempFolder() / "blocked";
             EXPECT_TRUE(engine::EnsureFolder(data));
             // A plain file takes the name Avatar, so the folder Avatar/face cannot be made below
             // it.
             EXPECT_TRUE(engine::WriteFileAtomic(data / "Avatar", "not a folder"));
             return data;
         }},
        {"a read-only file system", [] { return std::filesystem::path("/proc/self"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctx_.paths().persistentData = c.dataFolder();
        log_.Clear();
        photo->lstHeroId = {"stickman", "enemy_boss_01"};
        photo->Photo();
        Develop();
        auto warnings = log_.Texts(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 2u);
        // rfind with position 0 tests for a prefix. The reason in the brackets differs from row to
        // row and is not compared.
        EXPECT_EQ(warnings[0].rfind("Portrait could not be written: " + Png("stickman").string() + " (", 0),
                  0u)
            << warnings[0];
        EXPECT_EQ(warnings[1].rfind("Portrait could not be written: " + Png("enemy_boss_01").string(), 0),
                  0u);
        // The run still shows them.
        EXPECT_NE(Portraits::Current().Get("stickman"), nullptr);
        EXPECT_NE(Portraits::Current().Get("enemy_boss_01"), nullptr);
    }
}

TEST_F(PhotoAvatarTest, KeptPortraitsAreReadBackInsteadOfTakenAgain) {
    // A portrait of an earlier run: a 2x2 red picture.
    engine::Pixels red{2, 2, std::vector<uint8_t>(16, 0)};
    // Bytes 0 and 3 of each pixel are red and alpha. With green and blue left at 0 this gives
    // opaque red.
    for (int i = 0; i < 4; ++i) red.rgba[i * 4] = red.rgba[i * 4 + 3] = 255;
    ASSERT_TRUE(engine::EnsureFolder(Png("stickman").parent_path()));
    ASSERT_TRUE(engine::WriteFileAtomic(Png("stickman"), engine::EncodePng(red)));
    photo->keepExisting = true;
    photo->lstHeroId = {"stickman", "enemy_boss_01"};
    photo->Photo();
    Develop();
    ASSERT_NE(Portraits::Current().Get("stickman"), nullptr);
    // A portrait taken anew would be 64 x 64, so a size of 2 x 2 shows that the kept file was
    // read.
    EXPECT_EQ(Portraits::Current().Get("stickman")->size(), glm::ivec2(2, 2));
    EXPECT_EQ(ReadPng(Png("stickman")).width, 2) << "left as it was";
    EXPECT_EQ(ReadPng(Png("enemy_boss_01")).width, 64) << "the missing one is taken";
}

}  // namespace
