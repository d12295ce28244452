// The fighters: duel records from the level tables, setting a fighter up
// again, the muzzle flash once a frame, the shot sounds and the pooled bullets.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <memory>

#include "corelib/collections.h"
#include "corelib/prefab_module.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/battle/content_fixture.h"
#include "game/battle/duel_player.h"
#include "game/battle/gun_bullet.h"
#include "game/battle/gun_man.h"
#include "game/battle/laser_control.h"
#include "game/battle/weapon_controller.h"
#include "game/training/character_state_anim_controller.h"
#include "game/training/effects.h"
#include "game/training/photo_avatar.h"
#include "services/sound/easy_sound.h"

namespace {

using engine::LogLevel;
using game::DuelPlayerAsset;

class BattleTest : public testing_support::ContentTest {
protected:
    void Tables(const std::string& fights, const std::string& players, const std::string& enemies) {
        ASSERT_TRUE(Asset<game::ListFightInfoAsset>("FightInfo").FromTSV(fights));
        ASSERT_TRUE(Asset<game::ListPlayerLevelAsset>("PlayerLevel").FromTSV(players));
        ASSERT_TRUE(Asset<game::ListPlayerLevelAsset>("EnemyLevel").FromTSV(enemies));
    }

    // A fighter as the scenes carry one: the animation driver, two guns with
    // their flashes, the GunMan.
    game::GunMan& Fighter() {
        auto& o = world().CreateObject("Fighter");
        auto& anim = o.AddComponent<game::CharacterStateAnimController>();
        anim.state = anim.stateDefault = "stickman_idle";
        auto& man = o.AddComponent<game::GunMan>();
        man.hero = &anim;
        for (auto* side : {&man.leftWeapon, &man.rightWeapon}) {
            auto& gun = world().CreateObject("gun", &o);
            auto& flash = gun.AddComponent<game::EffectControl>();
            flash.nEffect = 3;
            flash.effectId = {"FX_Muzzle_01"};
            auto& weapon = gun.AddComponent<game::WeaponController>();
            weapon.effectShoot = &flash;
            *side = &weapon;
        }
        return man;
    }
};

TEST_F(BattleTest, TheContentLoads) {
    EXPECT_TRUE(loaded_);
    EXPECT_EQ(log_.Count(LogLevel::Error), 0) << (log_.Lines().empty() ? "" : log_.Lines().front().text);
}

// The stage's fight names enemy level 4: the enemy takes row 4 of the enemy
// table; the player climbs from row 4 of the player table to row 5, a third
// per stat level gained since the last duel (health with the run training,
// damage with the shoot training); the member assets follow.
TEST_F(BattleTest, DuelRecordsComeFromTheRowsOfTheFightsLevel) {
    Tables("mission\tstage\tsceneId\tenemyLevel\tmoneyReward\n2\t1\tworld_desert\t4\t100",
           "level\thp\tpower\tid\n1\t10\t1\tp1\n2\t20\t2\tp2\n3\t30\t3\tp3\n4\t40\t4\tp4\n5\t70\t10\t  "
           "avatar_hero \t",
           "level\thp\tpower\tid\n1\t11\t1\te1\n2\t21\t2\te2\n3\t31\t3\te3\n4\t41\t7\tenemy_boss_"
           "01\n5\t51\t5\te5");
    user().missionInfo.mission = 2;
    user().missionInfo.stage = 1;

    DuelPlayerAsset player("Duel.Player"), enemy("Duel.Enemy");
    player.isPlayer = true;
    varasset::IntAsset healthGains("Gains.run"), damageGains("Gains.shoot");
    player.nUpgradeHP = &healthGains;
    player.nUpgradePower = &damageGains;
    varasset::IntAsset playerHp("Duel.Player.hp"), enemyDamage("Duel.Enemy.damage");
    playerHp.parent = &player, playerHp.idFromParent = "hp", player.AddChild(&playerHp);
    enemyDamage.parent = &enemy, enemyDamage.idFromParent = "damage", enemy.AddChild(&enemyDamage);
    varasset::VEvent changed;
    int changes = 0;
    player.onChange = &changed;
    changed.AddListener(varasset::Listener("count", [&] { ++changes; }));

    struct Case {
        int healthGains, damageGains, hp, damage;
    } cases[] = {{0, 0, 40, 4}, {1, 2, 50, 8}, {3, 3, 70, 10}, {5, 1, 70, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gains " << c.healthGains << "/" << c.damageGains);
        healthGains.Value(c.healthGains);
        damageGains.Value(c.damageGains);
        player.ResetInfo();
        const game::DuelPlayer& p = *player.Value();
        EXPECT_EQ(p.level, 5) << "the level the player fights at: one above the enemy";
        EXPECT_EQ(p.hp, c.hp);
        EXPECT_EQ(p.maxHp, c.hp);
        EXPECT_EQ(p.damage, c.damage);
        EXPECT_EQ(p.resourceId, "avatar_hero");
        EXPECT_EQ(playerHp.Value(), c.hp);
    }
    EXPECT_EQ(changes, 4);
    enemy.ResetInfo();
    const game::DuelPlayer& e = *enemy.Value();
    EXPECT_EQ(e.level, 4);
    EXPECT_EQ(e.hp, 41);
    EXPECT_EQ(e.damage, 7);
    EXPECT_EQ(e.resourceId, "enemy_boss_01");
    EXPECT_EQ(enemyDamage.Value(), 7);

    // No fight at this stage: the records stay as they were, unannounced.
    user().missionInfo.stage = 3;
    player.ResetInfo();
    EXPECT_EQ(player.Value()->hp, 70);
    EXPECT_EQ(changes, 4);
}

// A fighter without a drawn picture shows his portrait once the studio has made it.
TEST_F(BattleTest, AFightersAvatarIsHisPortrait) {
    struct Picture : engine::Texture {
        glm::ivec2 size() const override { return {128, 128}; }
    };
    DuelPlayerAsset enemy("Duel.Enemy");
    enemy.Value(std::make_shared<game::DuelPlayer>(game::DuelPlayer{"enemy_boss_01", 10, 1, 1, 10}));
    EXPECT_EQ(enemy.GetSprite(), nullptr);
    auto portrait = std::make_shared<Picture>();
    game::Portraits::Current().Put("enemy_boss_01", portrait);
    EXPECT_EQ(enemy.GetSprite(), portrait);
}

// The shipped tables hold a row for every enemy level the fights use, and
// the player table one more above it.
TEST_F(BattleTest, ShippedLevelTablesCoverEveryFight) {
    auto& fights = Asset<game::ListFightInfoAsset>("FightInfo");
    ASSERT_GT(fights.Count(), 0);
    for (int i = 0; i < fights.Count(); ++i) {
        const game::FightInfo& f = fights[i];
        SCOPED_TRACE("mission " + std::to_string(f.mission) + " stage " + std::to_string(f.stage));
        EXPECT_NE(Asset<game::ListPlayerLevelAsset>("EnemyLevel").GetInfo(f.enemyLevel), nullptr);
        EXPECT_NE(Asset<game::ListPlayerLevelAsset>("PlayerLevel").GetInfo(f.enemyLevel + 1), nullptr);
    }
}

// Set up for every duel: the same model stays loaded with the guns it holds;
// another model is loaded anew with guns of its own.
TEST_F(BattleTest, SettingUpAgainKeepsTheModelUnlessItsIdChanges) {
    game::GunMan& man = Fighter();
    man.SetUp("");
    game::CharacterStateAnimController& anim = *man.hero;
    corelib::PrefabModule* first = anim.View.get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(man.rightWeapon->barrelTrans(), nullptr);
    ASSERT_NE(man.gunSpawn.get(), nullptr);
    EXPECT_EQ(man.gunSpawn->bullet, "FX_Bullet_01");
    auto* mount = first->GetElementT<engine::SceneObject>("rightGun");

    man.SetUp("stickman");
    frame();
    EXPECT_EQ(anim.View.get(), first);
    EXPECT_EQ(mount->children().size(), 1u) << "one gun on the hand";

    man.SetUp("stickman_enemy");
    frame();
    EXPECT_EQ(anim.modelId, "stickman_enemy");
    ASSERT_NE(anim.View.get(), nullptr);
    EXPECT_NE(anim.View.get(), first);
    EXPECT_EQ(man.rightWeapon->barrelTrans()->transform().parent()->parent()->gameObject().name(),
              "rightGun");
}

// Two flashes asked for in one frame: one flash, toward the second target.
TEST_F(BattleTest, MuzzleFlashesOncePerFrameTowardTheLastTarget) {
    game::GunMan& man = Fighter();
    frame();  // the flash rings are made on their first frame
    game::WeaponController& gun = *man.rightWeapon;
    auto& hand = world().CreateObject("hand");
    gun.InitGun(&hand);
    ASSERT_NE(gun.barrelTrans(), nullptr);
    auto& a = world().CreateObject("a");
    a.transform().localPosition = {5, 0, 0};
    auto& b = world().CreateObject("b");
    b.transform().localPosition = {0, 0, 5};

    gun.ShowEffect(&a);
    gun.ShowEffect(&b);
    frame();

    auto* flash = gun.effectShoot.get();
    int shown = 0;
    engine::SceneObject* effect = nullptr;
    for (auto& e : flash->arrEffect)
        if (e) ++shown, effect = e.get();
    ASSERT_EQ(shown, 1);
    glm::vec3 want = glm::normalize(b.transform().position() - gun.barrelTrans()->transform().position());
    EXPECT_GT(glm::dot(effect->transform().forward(), want), 0.999f);
    frame();
    int after = 0;
    for (auto& e : flash->arrEffect) after += e ? 1 : 0;
    EXPECT_EQ(after, 1) << "nothing more without a new request";
}

// Which sound a shot makes, by the miss sound and the shared shot result.
TEST_F(BattleTest, AShotWithoutAMissSoundAlwaysSoundsLikeAShot) {
    auto& soundObject = world().CreateObject("EasySound");
    auto clips = std::make_unique<corelib::SoundCollector>("Clips");
    engine::AudioClip other("Other", 8000, std::vector<float>(8, 0.0f));
    clips->list.emplace_back(&other);
    soundObject.AddComponent<services::EasySound>().sounds.emplace_back(clips.get());
    corelib::StringCollector shots("shootSound");
    shots.list = {"ShotA", "ShotB"};
    auto& result = Asset<varasset::BoolAsset>("Game.TrainingStepResult");
    auto& man = world().CreateObject("Shooter").AddComponent<game::GunMan>();
    man.shootSound = &shots;
    man.trainingStepResult = &result;

    struct Case {
        const char* miss;
        bool hit;
        bool shotSound;
    };
    for (Case c : {Case{"", false, true}, Case{"", true, true}, Case{"Miss", false, false},
                   Case{"Miss", true, true}}) {
        SCOPED_TRACE(std::string("miss sound '") + c.miss + "', hit " + (c.hit ? "true" : "false"));
        man.SetIdSoundGunFireMissing(c.miss);
        result.Value(c.hit);
        log_.Clear();
        man.HandleAnimEvents();
        EXPECT_EQ(log_.HasPrefix(LogLevel::Warning, "Don't have sound with name : Shot"), c.shotSound);
        EXPECT_EQ(log_.Has(LogLevel::Warning, "Don't have sound with name : Miss"), !c.shotSound);
    }
}

// A bullet flies from the barrel to the aim point at 350 units a second and
// is back in its pool, trail cleared, when its time is up; the next shot
// takes it again. A bullet template that does not exist shoots nothing.
TEST_F(BattleTest, BulletsFlyToTheAimPointAndReturnToThePool) {
    auto& from = world().CreateObject("barrel");
    from.transform().localPosition = {0, 1, 0};
    auto& to = world().CreateObject("aim");
    to.transform().localPosition = {0, 1, 10};
    auto& spawn = world().CreateObject("gunSpawn").AddComponent<game::GunBullet>();
    spawn.bullet = "FX_Bullet_01";
    spawn.begin = &from;
    spawn.end = &to;
    spawn.timeReturn = 1;

    spawn.SpawnBullet();
    engine::SceneObject* bullet = world().Find("poolItem_bullet");
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->transform().position(), glm::vec3(0, 1, 0));
    frame();
    auto* body = bullet->GetComponent<engine::Rigidbody>();
    EXPECT_NEAR(body->velocity.z, 350, 1e-3);
    EXPECT_NEAR(bullet->transform().position().z, 350.0f / 60, 1e-2);
    EXPECT_GT(glm::dot(bullet->transform().forward(), glm::vec3(0, 0, 1)), 0.999f);
    auto* trail = bullet->GetComponentInChildren<game::BulletTrail>(true);
    ASSERT_NE(trail, nullptr);
    EXPECT_FALSE(trail->empty());

    tick(1.0);
    EXPECT_FALSE(bullet->activeSelf());
    EXPECT_TRUE(trail->empty());
    ASSERT_NE(corelib::EasyPool::Current()->GetQueue("FX_Bullet_01"), nullptr);
    EXPECT_EQ(corelib::EasyPool::Current()->GetQueue("FX_Bullet_01")->size(), 1u);

    spawn.SpawnBullet();
    EXPECT_TRUE(bullet->activeSelf()) << "the idle bullet is taken again";
    EXPECT_EQ(bullet->transform().position(), glm::vec3(0, 1, 0));

    spawn.bullet = "FX_No_Such_Bullet";
    spawn.SpawnBullet();
    frame();
}

// A laser request lays the beam from start to end the next frame and is over
// the frame after; a request while a beam is under way is not heard.
TEST_F(BattleTest, TheLaserLaysItsBeamNextFrameAndEndsTheFrameAfter) {
    varasset::VEvent fire("Laser.Start"), done("Laser.End");
    int ended = 0;
    done.AddListener(varasset::Listener("count", [&] { ++ended; }));
    auto& from = world().CreateObject("from");
    auto& to = world().CreateObject("to");
    from.transform().localPosition = {1, 2, 0};
    to.transform().localPosition = {1, 2, 5};
    auto& beam = world().CreateObject("beam");
    beam.SetActive(false);
    auto& holder = world().CreateObject("laser");
    holder.SetActive(false);
    auto& laser = holder.AddComponent<game::LaserControl>();
    laser.action_StartLaser = &fire;
    laser.event_OnLaserEnd = &done;
    laser.start = &from;
    laser.end = &to;
    laser.laser = &beam;
    holder.SetActive(true);
    frame();
    EXPECT_FLOAT_EQ(laser.Distance(), 5);

    fire.Trigger();
    EXPECT_FALSE(beam.activeSelf());
    frame();
    EXPECT_TRUE(beam.activeSelf());
    EXPECT_EQ(beam.transform().position(), glm::vec3(1, 2, 0));
    EXPECT_EQ(beam.transform().localScale, glm::vec3(1, 1, 5));
    glm::vec3 forward = beam.transform().rotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::distance(forward, glm::vec3(0, 0, 1)), 0, 1e-5f);
    fire.Trigger();  // under way: not heard
    frame();
    EXPECT_EQ(ended, 1);
    frames(3);
    EXPECT_EQ(ended, 1) << "the second request came while the beam was under way";
    fire.Trigger();
    frames(2);
    EXPECT_EQ(ended, 2);
    holder.SetActive(false);
    fire.Trigger();
    frames(2);
    EXPECT_EQ(ended, 2) << "switched off, it does not listen";
}

}  // namespace
