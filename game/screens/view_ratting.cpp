/*
 * Decides when to ask for a rating, runs the prompt and writes the answer to the player's record.
 * RattingDue reads what the other two paths leave there: PutOffRatting saves a mission and a time,
 * and OpenURLRateUS sets the rated flag. ShowView builds the prompt through Setup if needed and
 * starts it at five stars. Rating leaves at once through HandleClose, while later, close and
 * Escape save the put-off and then play the hide animation.
 */
#include "game/screens/view_ratting.h"

#include <algorithm>
#include <cctype>

#include "corelib/prefab_module.h"
#include "corelib/visual_state.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/services/services.h"
#include "engine/ui/button.h"
#include "engine/ui/game_events.h"
#include "engine/ui/view.h"
#include "game/data/global_va.h"
#include "game/progress/game_utilities.h"
#include "game/progress/user_info.h"
#include "game/screens/game_events.h"
#include "game/screens/screen_view.h"
#include "game/training/anim_events.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace game {

bool IsStoreAddress(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    // This test comes first so that the loop and the host test below cannot read past the end.
    if (url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    // One address, as it is: no spaces or control characters that a shell
    // or an opener could read as more than one.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    char host = url[scheme.size()];
    return host != '/' && host != '?' && host != '#';
}

// A rated prompt ends the matter first; then 0 or less in rattingLaterMission means nothing was
// put off, and only `won` counts. After a put-off `won` is ignored: put off at mission 2, the
// prompt is due from mission 5 or once 172800 seconds have passed.
bool RattingDue(const UserInfo& user, bool won, long long nowSeconds) {
    if (user.isShowedRatting) return false;
    if (user.rattingLaterMission <= 0) return won;
    // Written so that no saved value, however wild, overflows.
    bool missionsOver = user.missionInfo.mission >= user.rattingLaterMission &&
                        user.missionInfo.mission - user.rattingLaterMission >= kRattingLaterMissions;
    // The wait is taken from the clock, not added to the saved time, which stands alone on its
    // side.
    bool daysOver = user.rattingLaterTime <= nowSeconds - kRattingLaterSeconds;
    return missionsOver || daysOver;
}

void PutOffRatting(UserInfo& user, long long nowSeconds) {
    // At least 1, because RattingDue reads 0 or less as never put off and would then ignore the
    // saved time.
    user.rattingLaterMission = std::max(1, user.missionInfo.mission);
    user.rattingLaterTime = nowSeconds;
}

void ViewRatting::Declare(engine::ComponentType<ViewRatting>& t) {
    t.Field("templateId", &ViewRatting::templateId)
        .Field("showViewRatting", &ViewRatting::showViewRatting)
        .Field("storeUrl", &ViewRatting::storeUrl)
        .Field("iosAppId", &ViewRatting::iosAppId);
}

bool ViewRatting::Setup() {
    if (view_.get()) return true;
    corelib::PrefabModule* view = screen::Build(*this, view_, templateId.id);
    if (!view) return false;
    view->GetElements(closeBtn_, "closeBtn", vsStar_, "vsStar", rateBtn_, "rateBtn", laterBtn_, "laterBtn",
                      animatorRatting_, "animatorRatting", animEvent_, "animEvent");
    lstStarBtn_.clear();
    if (auto buttons = view->GetElementsT<engine::Button>("lstStarBtn"))
        for (engine::Button* b : *buttons) lstStarBtn_.push_back(b);
    AddListeners();
    // Escape does what the close button does.
    if (auto* v = gameObject().GetComponent<engine::View>())
        v->SetCloseHandler([this] { HandleClickClose(); });
    return true;
}

void ViewRatting::AddListeners() {
    for (size_t i = 0; i < lstStarBtn_.size(); ++i) {
        // Stars count from 1, so the first button in the list sets state 1 of vsStar_ and the
        // fifth sets state 5.
        int stars = static_cast<int>(i) + 1;
        screen::Wire(lstStarBtn_[i].get(), *this, [this, stars] { HandleClickStar(stars); });
    }
    screen::Wire(rateBtn_.get(), *this, [this] { OpenURLRateUS(); });
    screen::Wire(laterBtn_.get(), *this, [this] { HandleClickClose(); });
    screen::Wire(closeBtn_.get(), *this, [this] { HandleClickClose(); });
}

// Skips buttons that are gone or not built yet, so OnDisable can call it before the first show.
void ViewRatting::RemoveListeners() {
    for (auto& star : lstStarBtn_)
        if (engine::Button* b = star.get()) b->onClick.RemoveListener(this);
    for (engine::Button* b : {rateBtn_.get(), laterBtn_.get(), closeBtn_.get()})
        if (b) b->onClick.RemoveListener(this);
}

void ViewRatting::ShowView() {
    if (!Setup()) return;
    HandleClickStar(5);
    if (engine::Animator* a = animatorRatting_.get()) a->Play("Ratting Show");
}

void ViewRatting::OpenURLRateUS() {
    std::string url = storeUrl ? storeUrl->Value().value_or("") : "";
    if (IsStoreAddress(url))
        engine::services::Current().urlOpener().OpenUrl(url);
    else
        engine::LogWarning("The store page's address is not an https:// address; nothing opened: \"" + url +
                           "\"");
    if (GlobalVA::isInited()) {
        if (UserInfo* user = GlobalVA::userInfo()) user->isShowedRatting = true;
        if (auto* record = GlobalVA::userInfoAsset()) record->FinishEditValueDirectly();
    }
    // Goes straight to the main base event; "Ratting Hide" is not played on this path.
    HandleClose();
}

void ViewRatting::HandleClickStar(int index) {
    if (corelib::VisualState* vs = vsStar_.get()) vs->SetState(index);
}

void ViewRatting::HandleClickClose() {
    // The put-off is saved before the way out is chosen, so it is kept with or without the hide
    // animation. Each close writes it anew, and the wait restarts from the current mission and
    // time.
    if (GlobalVA::isInited()) {
        if (UserInfo* user = GlobalVA::userInfo())
            PutOffRatting(*user, GameUtilities::DateTime::LocalNowSeconds());
        if (auto* record = GlobalVA::userInfoAsset()) record->FinishEditValueDirectly();
    }
    AnimEvents* events = animEvent_.get();
    engine::Animator* animator = animatorRatting_.get();
    // Without its hide animation the prompt closes at once rather than never.
    if (!events || !animator) return HandleClose();
    events->RemoveAllAction("handleAfterHide");
    events->AddActionEvent("handleAfterHide", varasset::Listener::Of<&ViewRatting::HandleClose>(this), true);
    animator->Play("Ratting Hide");
}

void ViewRatting::HandleClose() {
    engine::GameEvents::Current().Send(GE::Mainbase);
}

void ViewRatting::OnEnable() {
    if (showViewRatting) {
        showViewRatting->RemoveListener<&ViewRatting::ShowView>(this);
        showViewRatting->AddListener<&ViewRatting::ShowView>(this);
    }
    // OnDisable removed the button listeners, so a prompt already built gets them back here.
    if (view_.get()) AddListeners();
}

void ViewRatting::OnDisable() {
    if (showViewRatting) showViewRatting->RemoveListener<&ViewRatting::ShowView>(this);
    RemoveListeners();
}

}  // namespace game
