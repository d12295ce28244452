/*
 * Registers the two progress asset types with a way to create and to configure each. Configuring
 * first applies the common settings, then resolves the entry's links by name into typed pointers.
 */
#include "game/progress/progress_assets.h"

#include "game/progress/training_stat.h"
#include "game/progress/user_info_asset.h"

namespace game {

namespace {

// The named asset under `key`, which must be an A.
template <class A>
A* Link(varasset::AssetEntry& e, std::string_view key, const char* kind) {
    // When the entry yields nothing for the key, the link is null and no failure is reported.
    const auto* v = e.Take(key);
    if (!v) return nullptr;
    std::string name = e.String(*v, key);
    auto* found = dynamic_cast<A*>(e.Find(name));
    // An unknown name and an asset of the wrong type both leave a null here, so they share one
    // message.
    if (!found) e.Fail("/" + std::string(key), "no " + std::string(kind) + " named \"" + name + "\"");
    return found;
}

template <class A, class Links>
varasset::AssetTypes::Type TypeWithLinks(Links links) {
    // The lambda captures links by copy, because the returned type is used after this call has
    // ended.
    varasset::AssetTypes::Type type;
    type.create = [](std::string name) -> std::unique_ptr<engine::Object> {
        return std::make_unique<A>(std::move(name));
    };
    type.configure = [links](engine::Object& o, varasset::AssetEntry& e) {
        // The unchecked cast relies on the object having come from create above, which makes an A.
        auto& asset = static_cast<A&>(o);
        varasset::asset_loading::Configure(asset, e);  // an authored "value" record first: links go into it
        links(asset, e);
    };
    return type;
}

}  // namespace

void RegisterProgressAssetTypes(varasset::AssetTypes& types) {
    types.Register(
        "UserInfoAsset", TypeWithLinks<UserInfoAsset>([](UserInfoAsset& a, varasset::AssetEntry& e) {
            a.listTrainingInfo =
                Link<ListTrainingRequireAsset>(e, "listTrainingInfo", "training-requirement table");
        }));
    types.Register(
        "UpgradeBindingAsset",
        TypeWithLinks<UpgradeBindingAsset>([](UpgradeBindingAsset& a, varasset::AssetEntry& e) {
            // These links live in the asset's value record, so _value must already exist here.
            a._value->costConfig = Link<ListTrainingStatConfigAsset>(e, "costConfig", "cost table");
            a._value->idleMoneyConfig =
                Link<ListTrainingStatConfigAsset>(e, "idleMoneyConfig", "idle-income table");
            a._value->lstData = Link<ListTrainingStatDataAsset>(e, "lstData", "training stat data");
        }));
}

}  // namespace game
