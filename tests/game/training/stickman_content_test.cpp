// The shipped stickman: every model id the level tables name has a model
// with the parts the trainings and the duel take from it, and its animator
// has every state, parameter and event they play and hear, raised in the
// order the game expects.
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "corelib/prefab_module.h"
#include "engine/anim/animator.h"
#include "engine/anim/constraints.h"
#include "game/training/anim_events.h"
#include "training_fixture.h"

namespace {

using engine::LogLevel;
using training_test::SourceRoot;
using training_test::TrainingTest;

// Gathers the model ids from the "id" column of both level tables, plus "stickman", which is in
// the result even if no row names it. The set drops ids repeated across rows or tables and returns
// them sorted. Rows too short to reach the column and rows with an empty id cell add nothing.
std::vector<std::string> ModelIds() {
    std::set<std::string> ids{"stickman"};
    for (const char* table : {"player_level.tsv", "enemy_level.tsv"}) {
        std::ifstream in(SourceRoot() / "content" / "tables" / table);
        std::string line;
        std::getline(in, line);
        std::vector<std::string> head;
        std::stringstream hs(line);
        for (std::string cell; std::getline(hs, cell, '\t');) head.push_back(cell);
        // The column is found by its heading, so the tables may reorder their columns. Without an
        // "id" heading, find returns the end and col equals head.size(), which the next check
        // reports. A table that cannot be opened fails there too, as 0 < 0.
        size_t col = std::find(head.begin(), head.end(), "id") - head.begin();
        EXPECT_LT(col, head.size()) << table << " has no id column";
        while (std::getline(in, line)) {
            std::stringstream ls(line);
            std::vector<std::string> cells;
            for (std::string cell; std::getline(ls, cell, '\t');) cells.push_back(cell);
            if (col < cells.size() && !cells[col].empty()) ids.insert(cells[col]);
        }
    }
    return {ids.begin(), ids.end()};
}

// Gives nullptr for a name the controller does not have. The pointer leads into the controller's
// own states, so it is good only while that controller lives.
const engine::AnimState* StateOf(const engine::AnimatorController& c, const char* name) {
    int i = c.FindState(name);
    return i < 0 ? nullptr : &c.states[i];
}

// Keeps the order in which the state stores its events; the first, last and sequence checks below
// depend on it.
std::vector<std::string> EventNames(const engine::AnimState& s) {
    std::vector<std::string> out;
    for (auto& e : s.events) out.push_back(e.name);
    return out;
}

class StickmanContentTest : public TrainingTest {};

TEST_F(StickmanContentTest, EveryModelOfTheLevelTablesHasEveryPartTheGameTakes) {
    auto ids = ModelIds();
    // At least three ids besides "stickman" must come from the tables, or the loop would pass
    // having checked almost nothing.
    ASSERT_GT(ids.size(), 3u);
    for (auto& id : ids) {
        SCOPED_TRACE(id);
        corelib::PrefabModule* m = corelib::PrefabModule::Load(id, nullptr);
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->GetElementT<game::AnimEvents>("eventAnimation"));
        EXPECT_TRUE(m->GetElementT<engine::Animator>("animator"));
        EXPECT_TRUE(m->GetElementT<engine::Rig>("rig"));
        EXPECT_TRUE(m->GetElementT<engine::AimConstraint>("rightAim"));
        EXPECT_TRUE(m->GetElementT<engine::AimConstraint>("leftAim"));
        for (const char* part :
             {"target", "transShot", "leftGun", "rightGun", "footLeft", "footRight", "jumpMark"})
            EXPECT_TRUE(m->GetElementT<engine::SceneObject>(part)) << part;
        // Every state of the animator drives only parts the model has.
        auto* a = m->GetElementT<engine::Animator>("animator");
        // Each state gets a frame of its own, so the animator really applies it before the next
        // one replaces it. Complaints gather in the log and are checked once per model.
        for (auto& s : a->controller()->states) {
            a->Play(s.name);
            frame();
        }
        // The message after << is evaluated only when the check fails, so front() is never called
        // on an empty log.
        EXPECT_TRUE(log_.Lines().empty()) << log_.Lines().front().text;
        // Without this, one model's log lines would also fail the ids after it.
        log_.Clear();
    }
}

TEST_F(StickmanContentTest, TheAnimatorHasTheStatesParametersAndEventsInTheirOrder) {
    auto c = engine::AnimatorControllers::Get("stickman");
    ASSERT_TRUE(c);
    for (const char* p : {"blendRun", "blendAim"}) {
        int i = c->FindParam(p);
        ASSERT_GE(i, 0) << p;
        EXPECT_EQ(c->parameters[i].type, engine::AnimParamType::Float);
    }
    for (const char* s : {"stickman_run_jump", "stickman_run_jump_fail", "stickman_shoot_right",
                          "stickman_shoot_left", "stickman_shoot_easy", "stickman_hit", "stickman_die",
                          "stickman_idle", "stickman_aim", "stickman_run"})
        EXPECT_TRUE(StateOf(*c, s)) << s;
    // A blend names its parameter by index, so the index is turned back into a name through the
    // controller's parameter list.
    const auto& run = StateOf(*c, "stickman_run")->blend;
    ASSERT_TRUE(run);
    EXPECT_EQ(c->parameters[run->param].name, "blendRun");
    const auto& idle = StateOf(*c, "stickman_idle")->blend;
    ASSERT_TRUE(idle);
    EXPECT_EQ(c->parameters[idle->param].name, "blendAim");

    // Pools the events of all states: this shows that each one is raised somewhere, not by which
    // state. The checks after it pin events to their states.
    std::set<std::string> raised;
    for (auto& s : c->states)
        for (auto& e : s.events) raised.insert(e.name);
    for (const char* e : {"changeRun", "resetSpeed", "reduceSpeed", "stopRun", "footRightMark",
                          "footLeftMark", "footJumpMark", "shoot", "endShoot"})
        EXPECT_TRUE(raised.count(e)) << e << " is raised by no clip";

    for (const char* jump : {"stickman_run_jump", "stickman_run_jump_fail"}) {
        auto names = EventNames(*StateOf(*c, jump));
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.back(), "changeRun") << jump << " ends the jump";
        EXPECT_EQ(names.front(), "footJumpMark") << jump;
    }
    auto fail = EventNames(*StateOf(*c, "stickman_run_jump_fail"));
    auto stop = std::find(fail.begin(), fail.end(), "stopRun");
    EXPECT_NE(stop, fail.end());
    // The search starts at stopRun, so a resetSpeed that comes only before it does not count.
    EXPECT_NE(std::find(stop, fail.end(), "resetSpeed"), fail.end()) << "he stops, then gets his speed back";
    // A failed jump starts 0.1 s before he reaches the obstacle (the run's
    // timeAnimJump): a later stop would run him through it.
    for (const auto& e : StateOf(*c, "stickman_run_jump_fail")->events)
        if (e.name == "stopRun") {
            EXPECT_LT(e.time, 0.1f) << "he stops before the obstacle";
        }
    for (const char* shot : {"stickman_shoot_right", "stickman_shoot_left", "stickman_shoot_easy"}) {
        const auto& s = *StateOf(*c, shot);
        // Compares the whole list, so an extra, repeated or swapped event fails as well as a
        // missing one.
        EXPECT_EQ(EventNames(s), (std::vector<std::string>{"shoot", "endShoot"})) << shot;
        EXPECT_FLOAT_EQ(s.events.back().time, s.length) << shot << ": endShoot at the end";
        // The target reacts 0.05 s after the shot is decided: a later "shoot"
        // would break it before the gun fires.
        EXPECT_LE(s.events.front().time, 0.06f) << shot << ": the gun fires with the target's reaction";
    }
}

TEST_F(StickmanContentTest, AModelNamingABrokenAnimatorIsOneErrorNamingBothFilesAndThePaths) {
    auto folder = TempFolder();
    std::filesystem::create_directories(folder / "anim");
    std::filesystem::create_directories(folder / "templates");
    // The controller declares only "shoot" while its state raises "shot", one letter apart.
    std::ofstream(folder / "anim" / "typo.json")
        << R"({"events": ["shoot"], "states": [{"name": "A", "length": 1, "events": [{"time": 0.1, "name": "shot"}]}]})";
    std::ofstream(folder / "templates" / "model.json")
        << R"({"root": {"name": "model", "components": [{"type": "Animator", "fields": {"controller": "typo"}}]}})";
    // The content path must point at the temporary folder before the templates load, because the
    // model names its controller just as "typo".
    ctx_.paths().content = folder;
    auto errors = engine::Templates::Current().LoadFolder(folder / "templates");
    ASSERT_EQ(errors.size(), 1u);
    // The error's own file and pointer locate the field in the model, while its reason carries the
    // controller's file and the path inside it.
    EXPECT_EQ(errors[0].pointer(), "/root/components/0/fields/controller");
    EXPECT_NE(errors[0].file().find("model.json"), std::string::npos);
    EXPECT_NE(
        errors[0].reason().find("typo.json: states[0].events[0].name: event \"shot\" is not in the declared"),
        std::string::npos)
        << errors[0].reason();
    // The same mistake must also reach the log just once.
    EXPECT_EQ(log_.Count(LogLevel::Error), 1);
}

}  // namespace
