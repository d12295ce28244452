// The rating prompt the main base brings up after the wins of missions 1
// and 2: five stars to pick (only the look changes, nothing is kept or
// sent), "rate" opening the game's store page and "later" or close hiding
// the prompt. Built on its first show (showViewRatting). "Later" is kept in
// the record: the prompt then waits three missions or two days, whichever
// comes first, and asks once more at the next return to the main base.
//
// The store page's address is the setting "Config.Store.Url" (remote
// settings may replace it). Only an https:// address is handed to the
// system's opener; anything else (empty, http://, javascript:...) is a
// warning and nothing opens. Rating marks the prompt done in the player
// record either way, so it never comes back.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace varasset {
class VEvent;
class StringAsset;
}  // namespace varasset
namespace engine {
class Animator;
class Button;
}  // namespace engine
namespace corelib {
class PrefabModule;
class VisualState;
}  // namespace corelib

namespace game {

class AnimEvents;
struct UserInfo;

// An address the store page may be opened at: https:// (any case) and a host.
bool IsStoreAddress(std::string_view url);

// How long a prompt put off waits before it asks again.
inline constexpr int kRattingLaterMissions = 3;
inline constexpr long long kRattingLaterSeconds = 2 * 24 * 60 * 60;

// Whether the main base asks for a rating now, `won` being the result
// screen's call after the wins that ask (missions 1 and 2): never once
// rated; after a "later", only once the wait is over; else when `won`.
bool RattingDue(const UserInfo& user, bool won, long long nowSeconds);
// "Later": the prompt waits from the player's mission and `nowSeconds`.
void PutOffRatting(UserInfo& user, long long nowSeconds);

class ViewRatting : public engine::Component {
public:
    engine::TemplateId templateId{"Screen - Ratting"};
    varasset::VEvent* showViewRatting = nullptr;
    varasset::StringAsset* storeUrl = nullptr;
    std::string iosAppId;  // carried for another platform's store; unused here

    static void Declare(engine::ComponentType<ViewRatting>& t);

    // Builds the prompt once; false when its template does not load.
    bool Setup();
    void AddListeners();
    void ShowView();
    void OpenURLRateUS();
    void HandleClickStar(int index);
    void HandleClickClose();
    void HandleClose();

    void OnEnable() override;
    void OnDisable() override;

    corelib::PrefabModule* view() const { return view_.get(); }
    corelib::VisualState* vsStar() const { return vsStar_.get(); }
    engine::Button* rateBtn() const { return rateBtn_.get(); }
    engine::Button* laterBtn() const { return laterBtn_.get(); }
    engine::Button* closeBtn() const { return closeBtn_.get(); }
    const std::vector<engine::WeakRef<engine::Button>>& lstStarBtn() const { return lstStarBtn_; }
    engine::Animator* animator() const { return animatorRatting_.get(); }

private:
    void RemoveListeners();

    engine::WeakRef<corelib::PrefabModule> view_;
    engine::WeakRef<engine::Button> closeBtn_, rateBtn_, laterBtn_;
    engine::WeakRef<corelib::VisualState> vsStar_;
    engine::WeakRef<engine::Animator> animatorRatting_;
    engine::WeakRef<AnimEvents> animEvent_;
    std::vector<engine::WeakRef<engine::Button>> lstStarBtn_;
};

}  // namespace game
