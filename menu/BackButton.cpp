#include "menu/BackButton.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiModule.h"

BackButton* BackButton::Instance() { return _instance.get(); }

void BackButton::awake() {
  if (BackButton* other = _instance.get(); other && other != this) {
    gameObject().engine().destroy(gameObject());  // the stack already exists
    return;
  }
  _instance = this;
  registered_ = true;
  platform::Engine& engine = gameObject().engine();
  engine.dontDestroyOnLoad(gameObject());
  if (auto* ui = engine.findModule<platform::UiModule>())
    backListener_ = ui->addBackListener([self = platform::Ref<BackButton>(this)] {
      if (BackButton* b = self.get()) b->onBackKey();
    });
  loadingListener_ = engine.scenes().sceneLoading.addListener(
      [self = platform::Ref<BackButton>(this)](const std::string&) {
        if (BackButton* b = self.get()) b->OnSceneLoaded();
      });
}

void BackButton::onDestroy() {
  if (!registered_) return;
  platform::Engine& engine = gameObject().engine();
  if (auto* ui = engine.findModule<platform::UiModule>()) ui->removeBackListener(backListener_);
  engine.scenes().sceneLoading.removeListener(loadingListener_);
  if (_instance.get() == this) _instance.reset();
}

void BackButton::Add(platform::GameObject& currentObj) {
  canClickEscape = false;
  cancelInvoke("makeWorkBack");
  invoke("makeWorkBack", kBackDelay, [this] { makeWorkBack(); });
  CurrentPopup = &currentObj;
  CurrentlyOpenedPopups->emplace_back(&currentObj);
}

void BackButton::Remove() {
  platform::GameObject* current = CurrentPopup.get();
  auto& open = CurrentlyOpenedPopups.ref();
  auto it = std::find_if(open.begin(), open.end(),
                         [current](const platform::Ref<platform::GameObject>& p) { return p.get() == current; });
  if (it != open.end()) open.erase(it);
  CurrentPopup = CurrentlyOpenedPopups->empty() ? platform::Ref<platform::GameObject>() : CurrentlyOpenedPopups->back();
}

void BackButton::OnSceneLoaded() {
  canClickEscape = true;
  CloseCurrentPopupEvent->removeAllListeners();
  NothingToCloseEvent->removeAllListeners();
  CurrentPopup.reset();
  CurrentlyOpenedPopups->clear();
}

platform::ListenerId BackButton::subscribe(CloseCurrentPopup close) {
  return CloseCurrentPopupEvent->addListener(std::move(close));
}

void BackButton::unsubscribe(platform::ListenerId id) { CloseCurrentPopupEvent->removeListener(id); }

void BackButton::pushPopup(platform::GameObject& popup, platform::ListenerId& subscription, CloseCurrentPopup close) {
  BackButton* stack = Instance();
  if (!stack || CurrentPopup.get() == &popup) return;
  stack->Add(popup);
  unsubscribe(subscription);  // one handler per popup, also when it was pushed before
  subscription = subscribe(std::move(close));
}

bool BackButton::mayClose(const platform::GameObject& popup) { return !Instance() || CurrentPopup.get() == &popup; }

void BackButton::popPopup(platform::ListenerId& subscription) {
  if (BackButton* stack = Instance()) {
    stack->Remove();
    unsubscribe(subscription);
    subscription = platform::ListenerId::None;
  }
}

void BackButton::forgetPopup(const platform::GameObject& popup, platform::ListenerId& subscription) {
  std::erase_if(CurrentlyOpenedPopups.ref(),
                [&popup](const platform::Ref<platform::GameObject>& p) { return p.get() == &popup; });
  CurrentPopup = CurrentlyOpenedPopups->empty() ? platform::Ref<platform::GameObject>() : CurrentlyOpenedPopups->back();
  unsubscribe(subscription);
  subscription = platform::ListenerId::None;
}

void BackButton::onBackKey() {
  if (!canClickEscape) return;
  if (CurrentlyOpenedPopups->empty()) {
    NothingToCloseEvent->invoke();
  } else {
    CloseCurrentPopupEvent->invoke();
  }
}
