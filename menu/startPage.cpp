#include "menu/startPage.h"

#include "match/GameManagerWrendle.h"
#include "menu/PageSteps.h"
#include "menu/menuPageHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "progress/MatchOutcome.h"
#include "progress/PrefKeys.h"

using platform::Vector3;

namespace {

constexpr const char* kSkinPageScene = "UpgradePage";
constexpr float kPanelFrom = 1000.0f;

}  // namespace

void startPage::awake() {
  mee = this;
  auto slide = [this](const platform::Ref<platform::GameObject>& o, float fromX, float delay) {
    if (!o) return;
    const Vector3 rest = o->transform().localPosition();
    entrance_.push_back(pagesteps::slideFrom(o, platform::kAxisX, {fromX, rest.y, rest.z}, rest, 0.5f, delay));
  };
  slide(eatObj, -kPanelFrom, 0.0f);
  slide(bigObj, kPanelFrom, 0.2f);
  slide(smallObj, -kPanelFrom, 0.4f);
  if (conquerBtn)
    entrance_.push_back(pagesteps::growFromNothing(conquerBtn, 0.5f, 0.7f, conquerBtn->transform().localScale()));
}

void startPage::start() {
  menuPageHandler* menu = menuPageHandler::mee.get();
  if (PrefKeys::HelpFirstTime.present()) {
    gameObject().setActive(false);
    GameManagerWrendle::levelNumber = PrefKeys::playedCount.get();
    if (takeSkinPageTurn(SkinPageVisit::MenuStart, GameManagerWrendle::levelNumber)) {
      // The skin page is a scene of its own: it opens by loading it.
      gameObject().engine().scenes().load(kSkinPageScene);
    } else if (menu) {
      menu->open();
    }
    return;
  }
  if (menu) menu->close();
  PrefKeys::HelpFirstTime.set(true);
  platform::Page::play(entrance_, gameObject());
}

void startPage::conquerClick() {
  gameObject().setActive(false);
  if (menuPageHandler* menu = menuPageHandler::mee.get()) menu->open();
}
