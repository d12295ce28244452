/*
 * Publishes one registry per engine context and serves the static accessors from it. Init stores
 * the object's address in the context's Published slot; the asset getters then read their field
 * through Member and Require, which throw while the slot is empty. The instance and isInited
 * queries and the four event registration methods read the slot without that check, so they can
 * run earlier. The slot holds a plain pointer that nothing here clears, so the registry object
 * must outlive its users in that context.
 */
#include "game/data/global_va.h"

#include <stdexcept>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "varasset/vrecord_json.h"

namespace game {

namespace {

// The published registry of the current context.
struct Published {
    GlobalVA* instance = nullptr;
    bool isInited = false;
};

Published& State() {
    return engine::Context::Current().Get<Published>();
}

GlobalVA& Require() {
    GlobalVA* va = State().instance;
    if (!va) throw std::logic_error("GlobalVA used before Init");
    return *va;
}

// Reads the field anew on each call, so a replaced asset is seen at once. Only a missing registry
// throws; a field left unset comes back as null, which callers must handle.
template <class T>
T* Member(T* GlobalVA::*field) {
    return Require().*field;
}

void Reregister(varasset::VEvent* evt, const varasset::Listener& action) {
    if (!evt) return;
    evt->RemoveListener(action);
    evt->AddListener(action);
}

}  // namespace

void GlobalVA::Init() {
    Published& s = State();
    // The first registry wins: after a.Init(), b.Init() returns here and instance() still gives a.
    if (s.isInited) return;
    s.instance = this;
    s.isInited = true;
}

GlobalVA* GlobalVA::instance() {
    return State().instance;
}
bool GlobalVA::isInited() {
    return State().isInited;
}

UserInfoRecordAsset* GlobalVA::userInfoAsset() {
    return Member(&GlobalVA::_userInfo);
}
// Null when the registry has no record asset or the asset holds no record. The pointer carries no
// ownership.
UserInfo* GlobalVA::userInfo() {
    UserInfoRecordAsset* asset = userInfoAsset();
    return asset ? asset->Value().get() : nullptr;
}
void GlobalVA::TriggerActionUserFight() {
    if (varasset::VEvent* evt = Member(&GlobalVA::actionUserFightBattle)) evt->Trigger();
}
ListTrainingStatDataAsset* GlobalVA::ListTrainingStatData() {
    return Member(&GlobalVA::listTrainingStatData);
}
// Replaces the table in the published registry, so later GetTrainingStatConfig and GetStatData
// calls search the new one. Passing null makes both return null.
void GlobalVA::ListTrainingStatData(ListTrainingStatDataAsset* data) {
    Require().listTrainingStatData = data;
}
bool GlobalVA::isX2Money() {
    return varasset::ValueOf(Member(&GlobalVA::_isX2Money));
}
varasset::FloatAsset* GlobalVA::farmMoneyPercentFill() {
    return Member(&GlobalVA::_farmMoneyPercentFill);
}
StoryLineAsset* GlobalVA::storyLine() {
    return Member(&GlobalVA::_storyLine);
}
ListPlayerLevelAsset* GlobalVA::lstPlayerLevelAsset() {
    return Member(&GlobalVA::_lstPlayerLevelAsset);
}
ListPlayerLevelAsset* GlobalVA::lstEnemyLevelAsset() {
    return Member(&GlobalVA::_lstEnemyLevelAsset);
}
ListTrainingRequireAsset* GlobalVA::lstTraining() {
    return Member(&GlobalVA::_lstTraining);
}
ListTrainingStatConfigAsset* GlobalVA::lstIdleMoney() {
    return Member(&GlobalVA::_lstIdleMoney);
}
ListTrainingStatConfigAsset* GlobalVA::lstCostConfig() {
    return Member(&GlobalVA::_lstCostConfig);
}
ListFightInfoAsset* GlobalVA::lstFightInfoAsset() {
    return Member(&GlobalVA::_lstFightInfoAsset);
}
MissionConfigAsset* GlobalVA::missionInfoAsset() {
    return Member(&GlobalVA::_missionInfoAsset);
}
ListGiftConfigAsset* GlobalVA::lstGiftConfig() {
    return Member(&GlobalVA::_lstGiftConfig);
}
ListNotificationConfigAsset* GlobalVA::lstLocalNotiConfig() {
    return Member(&GlobalVA::_lstLocalNotiConfig);
}
ListExerciseUpgradeInfoAsset* GlobalVA::exerciseUpgradeRun() {
    return Member(&GlobalVA::_exerciseUpgradeRun);
}
ListExerciseUpgradeInfoAsset* GlobalVA::exerciseUpgradeShoot() {
    return Member(&GlobalVA::_exerciseUpgradeShoot);
}

void GlobalVA::RegisterActionToUserMoneyOnChange(const varasset::Listener& action) {
    // Goes through instance() and not Require, so a component that wakes before Init does not
    // throw. An event field left null is skipped in Reregister.
    if (GlobalVA* va = instance()) Reregister(va->_userMoneyOnChange, action);
}
void GlobalVA::UnregisterActionToUserMoneyOnChange(const varasset::Listener& action) {
    if (GlobalVA* va = instance(); va && va->_userMoneyOnChange)
        va->_userMoneyOnChange->RemoveListener(action);
}
void GlobalVA::RegisterActionToUserStatusTutorial(const varasset::Listener& action) {
    if (GlobalVA* va = instance()) Reregister(va->_userStatusTutorial, action);
}
void GlobalVA::UnregisterActionToUserStatusTutorial(const varasset::Listener& action) {
    if (GlobalVA* va = instance(); va && va->_userStatusTutorial)
        va->_userStatusTutorial->RemoveListener(action);
}

TrainingStatData* GlobalVA::GetTrainingStatConfig(std::string_view trainingId) {
    ListTrainingStatDataAsset* data = ListTrainingStatData();
    return data ? data->GetTrainingStatConfig(trainingId) : nullptr;
}

// Null has two causes: no entry for the training (or no table at all), which is logged here, or an
// entry whose own lookup finds no such type, which is returned without a warning from this method.
TrainingStat* GlobalVA::GetStatData(std::string_view trainingId, std::string_view type) {
    if (TrainingStatData* entry = GetTrainingStatConfig(trainingId)) return entry->GetTrainingStat(type);
    engine::LogWarning("Can't GetStatData " + std::string(trainingId) + " " + std::string(type));
    return nullptr;
}

// Values are relative to each parent, so two objects under different parents can still end up in
// different world positions.
void GlobalVA::CopyTransform(const engine::Transform* from, engine::Transform* to) {
    if (!from || !to) return;
    to->localPosition = from->localPosition;
    to->localRotation = from->localRotation;
    to->localScale = from->localScale;
}

}  // namespace game

// Explicit instantiation compiles the record asset's members for UserInfo here, so their
// definitions must be visible through the includes above.
template class varasset::VClassAssetT<game::UserInfo>;
