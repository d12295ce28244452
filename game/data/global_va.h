// The global registry: one asset that holds every shared design table and a
// few shared assets (the player record, the fight request, the money-change
// and tutorial events, the double-money boost, the idle-income fill), and
// hands them out through static accessors so that any component can reach
// them without references of its own.
//
// The start-up publishes it once with Init; from then on it stays published
// for the rest of the run. The published registry lives in the engine
// Context, so each fresh context (each test) starts unpublished. An accessor
// used before Init is a programming error and throws std::logic_error; code
// that can run earlier tests isInited() first.
//
// The player record asset is held as its base record asset type; the
// progress code's UserInfoAsset is one.
#pragma once
#include <string_view>

#include "engine/core/object.h"
#include "game/data/config_tables.h"
#include "game/data/training_stat_data.h"
#include "game/progress/user_info.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"
#include "varasset/vrecord.h"

namespace engine {
class Transform;
}

namespace game {

using UserInfoRecordAsset = varasset::VClassAssetT<UserInfo>;

class GlobalVA : public engine::Object {
public:
    using engine::Object::Object;

    // Set in the scene data (content/assets.json).
    UserInfoRecordAsset* _userInfo = nullptr;
    varasset::VEvent* actionUserFightBattle = nullptr;
    ListTrainingStatDataAsset* listTrainingStatData = nullptr;
    varasset::BoolAsset* _isX2Money = nullptr;
    // The player record asset's own change event: its listeners hear every
    // announced change of the record, money included.
    varasset::VEvent* _userMoneyOnChange = nullptr;
    varasset::FloatAsset* _farmMoneyPercentFill = nullptr;
    varasset::VEvent* _userStatusTutorial = nullptr;
    StoryLineAsset* _storyLine = nullptr;
    ListPlayerLevelAsset* _lstPlayerLevelAsset = nullptr;
    ListPlayerLevelAsset* _lstEnemyLevelAsset = nullptr;
    ListTrainingRequireAsset* _lstTraining = nullptr;
    ListTrainingStatConfigAsset* _lstIdleMoney = nullptr;
    ListTrainingStatConfigAsset* _lstCostConfig = nullptr;
    ListFightInfoAsset* _lstFightInfoAsset = nullptr;
    MissionConfigAsset* _missionInfoAsset = nullptr;
    ListGiftConfigAsset* _lstGiftConfig = nullptr;
    ListNotificationConfigAsset* _lstLocalNotiConfig = nullptr;
    ListExerciseUpgradeInfoAsset* _exerciseUpgradeRun = nullptr;
    ListExerciseUpgradeInfoAsset* _exerciseUpgradeShoot = nullptr;

    // Publishes this registry unless one is already published.
    void Init();

    static GlobalVA* instance();
    static bool isInited();

    static UserInfoRecordAsset* userInfoAsset();
    static UserInfo* userInfo();  // the record asset's current record
    static void TriggerActionUserFight();
    static ListTrainingStatDataAsset* ListTrainingStatData();
    static void ListTrainingStatData(ListTrainingStatDataAsset* data);
    static bool isX2Money();
    static varasset::FloatAsset* farmMoneyPercentFill();
    static StoryLineAsset* storyLine();
    static ListPlayerLevelAsset* lstPlayerLevelAsset();
    static ListPlayerLevelAsset* lstEnemyLevelAsset();
    static ListTrainingRequireAsset* lstTraining();
    static ListTrainingStatConfigAsset* lstIdleMoney();
    static ListTrainingStatConfigAsset* lstCostConfig();
    static ListFightInfoAsset* lstFightInfoAsset();
    static MissionConfigAsset* missionInfoAsset();
    static ListGiftConfigAsset* lstGiftConfig();
    static ListNotificationConfigAsset* lstLocalNotiConfig();
    static ListExerciseUpgradeInfoAsset* exerciseUpgradeRun();
    static ListExerciseUpgradeInfoAsset* exerciseUpgradeShoot();

    // Before Init these do nothing (a registration is lost, not queued). A
    // registration removes the action first, so it is never held twice.
    static void RegisterActionToUserMoneyOnChange(const varasset::Listener& action);
    static void UnregisterActionToUserMoneyOnChange(const varasset::Listener& action);
    static void RegisterActionToUserStatusTutorial(const varasset::Listener& action);
    static void UnregisterActionToUserStatusTutorial(const varasset::Listener& action);

    // The first stat data entry of that training, or none (no message).
    static TrainingStatData* GetTrainingStatConfig(std::string_view trainingId);
    // That training's stat of that type; none with "Can't GetStatData ..."
    // when the training has no entry.
    static TrainingStat* GetStatData(std::string_view trainingId, std::string_view type);

    // Local position, rotation and scale of `from` onto `to`; nothing when
    // either is missing.
    static void CopyTransform(const engine::Transform* from, engine::Transform* to);
};

}  // namespace game
