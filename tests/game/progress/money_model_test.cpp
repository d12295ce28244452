/*
 * Runs a million random money changes through the real call and a 64-bit model side by side,
 * stopping at the first difference in result or balance. A second test loads assets from JSON text
 * and checks that references by name end at the right objects, and that a reference to an asset of
 * the wrong type fails the load.
 */
#include <random>

#include "game/progress/progress_assets.h"
#include "game/progress/training_stat.h"
#include "progress_fixture.h"

namespace {

using testing_support::ProgressTest;

class MoneyModelTest : public ProgressTest {};

// A million random changes, small and huge, against the plain rule: a change
// that would go below zero is refused, a sum above the 32-bit top stays at
// the top, nothing else moves.
TEST_F(MoneyModelTest, RandomChangesNeverGoBelowZeroOrWrap) {
    user_.Load();
    // The fixed seed repeats the same amounts on each run, so a reported call number can be
    // reached again.
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int> any(INT_MIN, INT_MAX), small(-2000, 2000), pick(0, 9);
    // Wider than int, so model + amount cannot overflow before it is compared or capped.
    long long model = info().money;
    int refused = 0, saturated = 0;
    for (int i = 0; i < 1000000; ++i) {
        // Seven in ten amounts are small; the rest span the whole int range and drive the balance
        // into both limits.
        int amount = pick(rng) < 7 ? small(rng) : any(rng);
        // A change of 0 is refused too, while one that lands exactly on 0 is accepted.
        bool expected = amount != 0 && model + amount >= 0;
        if (expected) {
            model += amount;
            if (model > INT_MAX) model = INT_MAX, ++saturated;
        } else {
            ++refused;
        }
        ASSERT_EQ(Change(amount), expected) << "call " << i << ": " << info().money << " + " << amount;
        ASSERT_EQ(info().money, model) << "call " << i;
        if (i % 4096 == 0) log_.Clear();
    }
    EXPECT_GT(refused, 1000);
    EXPECT_GT(saturated, 1000);
}

TEST_F(MoneyModelTest, AssetFileDeclaresTheRecordAndTheBinding) {
    auto& types = varasset::CurrentAssetTypes();
    game::RegisterProgressAssetTypes(types);
    types.Register<game::ListTrainingRequireAsset>("ListTrainingRequireAsset");
    types.Register<game::ListTrainingStatConfigAsset>("ListTrainingStatConfigAsset");
    types.Register<game::ListTrainingStatDataAsset>("ListTrainingStatDataAsset");
    engine::Assets assets;
    // UserInfoAsset names Require before that asset is declared, so references must not depend on
    // the order of the list.
    ASSERT_TRUE(varasset::LoadAssets(R"({"assets":[
        {"name":"Record.Changed","type":"VEvent"},
        {"name":"UserInfoAsset","type":"UserInfoAsset","onChange":"Record.Changed","listTrainingInfo":"Require"},
        {"name":"Require","type":"ListTrainingRequireAsset"},
        {"name":"Cost","type":"ListTrainingStatConfigAsset"},
        {"name":"Idle","type":"ListTrainingStatConfigAsset"},
        {"name":"Data","type":"ListTrainingStatDataAsset"},
        {"name":"UpgradeBindingAsset","type":"UpgradeBindingAsset","costConfig":"Cost","idleMoneyConfig":"Idle","lstData":"Data"}
    ]})",
                                     "assets.json", assets));
    auto* user = assets.FindAs<game::UserInfoAsset>("UserInfoAsset");
    auto* binding = assets.FindAs<game::UpgradeBindingAsset>("UpgradeBindingAsset");
    ASSERT_TRUE(user && binding);
    EXPECT_EQ(user->listTrainingInfo, assets.FindAs<game::ListTrainingRequireAsset>("Require"));
    EXPECT_EQ(user->onChange, assets.FindAs<varasset::VEvent>("Record.Changed"));
    EXPECT_EQ(binding->Value()->costConfig, assets.FindAs<game::ListTrainingStatConfigAsset>("Cost"));
    EXPECT_EQ(binding->Value()->lstData, assets.FindAs<game::ListTrainingStatDataAsset>("Data"));

    engine::Assets bad;
    // Cost exists but has the wrong type for listTrainingInfo; the error path counts from 0, so
    // /assets/1 is the second asset.
    EXPECT_FALSE(varasset::LoadAssets(
        R"({"assets":[{"name":"Cost","type":"ListTrainingStatConfigAsset"},{"name":"UserInfoAsset","type":"UserInfoAsset","listTrainingInfo":"Cost"}]})",
        "assets.json", bad));
    EXPECT_TRUE(log_.HasPrefix(engine::LogLevel::Error, "assets.json: /assets/1/listTrainingInfo"));
}

}  // namespace
