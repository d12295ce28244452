// The training manager: keeps the training controllers by id ("run",
// "shoot") and switches the one that plays whenever the selected training
// (`mode`) changes: the fade shows, the old training pauses a quarter second
// later, the new one plays half a second after that. Each switch is
// recorded as "transition_screen".
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace varasset {
class BoolAsset;
class StringAsset;
}  // namespace varasset

namespace game {

class ITrainingController;

class MiniTrainingManager : public engine::Component {
public:
    std::map<std::string, engine::WeakRef<engine::Component>, std::less<>> _cache;
    engine::WeakRef<engine::Component> _current;
    engine::WeakRef<engine::Component> _still;  // shown standing still, not playing
    // Components that implement ITrainingController (scene data).
    std::vector<engine::WeakRef<engine::Object>> lstTraining;
    std::optional<std::vector<std::function<void()>>> _showViewFade;
    engine::RoutineHandle _delayLoadTraining;
    varasset::StringAsset* mode = nullptr;
    varasset::BoolAsset* isPauseFarmMoney = nullptr;

    void SetUp(bool show);
    void StandardAlone() { SetUp(true); }
    void SetTraining(std::string id);
    void RunLastTraining();
    void Refresh();
    void CleanTrainingCenter();
    void AddShowViewFadeCallback(std::function<void()> callback);
    // Shows the training `id`'s world standing still (a screen over it, the
    // trainings not started yet); the next switch hides it or plays it.
    void ShowStill(const std::string& id);

    // The training that plays, or none.
    ITrainingController* current() const;

    void OnEnable() override;
    void OnDisable() override;
    static void Declare(engine::ComponentType<MiniTrainingManager>& t);

private:
    engine::Routine DelayLoadTraining(std::string id);
    std::string Mode() const;
};

}  // namespace game
