#include "menu/startPage.h"

#include "match/GameManagerWrendle.h"
#include "menu/menuPageHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Page.h"
#include "progress/MatchOutcome.h"
#include "progress/PrefKeys.h"

namespace {

constexpr const char* kSkinPageScene = "UpgradePage";

}  // namespace

void startPage::awake() { mee = this; }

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
  platform::Page::openObject(&gameObject());  // shown from the start: the entrance runs
}

void startPage::conquerClick() {
  gameObject().setActive(false);
  if (menuPageHandler* menu = menuPageHandler::mee.get()) menu->open();
}
