/*
 * Keeps the stack of open popups in step with page events and sends the back key to the top one.
 * Opened pages that answer the back key are pushed with a close handler, and closed pages are
 * taken out together with theirs. The stack and its events are static and outlive scenes, while
 * the handler list and the key delay belong to the one registered object, so a scene load has to
 * reset them all together.
 */
#include "menu/BackButton.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Page.h"
#include "platform/ui/UiModule.h"

BackButton* BackButton::Instance() { return _instance.get(); }

void BackButton::awake() {
  // A second copy leaves before registered_ is set, so its onDestroy returns at once and the first
  // object's listeners and isCovered hook stay in place.
  if (BackButton* other = _instance.get(); other && other != this) {
    gameObject().engine().destroy(gameObject());  // the stack already exists
    return;
  }
  _instance = this;
  registered_ = true;
  platform::Engine& engine = gameObject().engine();
  engine.dontDestroyOnLoad(gameObject());
  // The listeners hold a Ref and test it on each call instead of capturing this, so a call that
  // comes after the object is gone does nothing.
  if (auto* ui = engine.findModule<platform::UiModule>())
    backListener_ = ui->addBackListener([self = platform::Ref<BackButton>(this)] {
      if (BackButton* b = self.get()) b->onBackKey();
    });
  loadingListener_ = engine.scenes().sceneLoading.addListener(
      [self = platform::Ref<BackButton>(this)](const std::string&) {
        if (BackButton* b = self.get()) b->OnSceneLoaded();
      });
  platform::PageEvents& pages = platform::PageEvents::of(engine);
  opened_ = platform::Subscription(pages.opened, [self = platform::Ref<BackButton>(this)](platform::Page& page) {
    if (BackButton* b = self.get()) b->pageOpened(page);
  });
  closed_ = platform::Subscription(pages.closed, [self = platform::Ref<BackButton>(this)](platform::Page& page) {
    if (BackButton* b = self.get()) b->pageClosed(page);
  });
  pages.isCovered = [](const platform::Page& page) {
    const BackButton* b = Instance();
    return b && b->covers(page);
  };
}

void BackButton::onDestroy() {
  if (!registered_) return;
  platform::Engine& engine = gameObject().engine();
  if (auto* ui = engine.findModule<platform::UiModule>()) ui->removeBackListener(backListener_);
  engine.scenes().sceneLoading.removeListener(loadingListener_);
  opened_.cancel();
  closed_.cancel();
  if (_instance.get() == this) {
    platform::PageEvents::of(engine).isCovered = nullptr;
    _instance.reset();
  }
}

void BackButton::Add(platform::GameObject& currentObj) {
  // Cancelling the pending call restarts the delay on each push: with pushes at 0 s and 0.3 s the
  // key works again at 0.8 s, not at 0.5 s.
  canClickEscape = false;
  cancelInvoke("makeWorkBack");
  invoke("makeWorkBack", kBackDelay, [this] { makeWorkBack(); });
  CurrentPopup = &currentObj;
  CurrentlyOpenedPopups->emplace_back(&currentObj);
}

// Takes out the first entry equal to the current popup and makes the last remaining one current,
// or none when the stack is empty.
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
  // The ids kept here belong to listeners removed above, so they must go too.
  handlers_.clear();
}

platform::ListenerId BackButton::subscribe(CloseCurrentPopup close) {
  return CloseCurrentPopupEvent->addListener(std::move(close));
}

void BackButton::unsubscribe(platform::ListenerId id) { CloseCurrentPopupEvent->removeListener(id); }

// Unsubscribes while erasing, which keeps handlers_ and the close event in step.
void BackButton::dropHandler(const platform::GameObject& popup) {
  std::erase_if(handlers_, [&popup](const Handler& h) {
    if (h.popup.get() != &popup) return false;
    unsubscribe(h.id);
    return true;
  });
}

void BackButton::pageOpened(platform::Page& page) {
  platform::GameObject& popup = page.gameObject();
  // Without the second test, reopening the top popup would push it twice. One lying lower is
  // pushed again and then has two entries.
  if (!page.onBack || CurrentPopup.get() == &popup) return;
  Add(popup);
  dropHandler(popup);  // one handler per popup, also when it was pushed before
  // Every pushed popup hears the event; only the top one answers it.
  const platform::ListenerId id = subscribe([p = platform::Ref<platform::Page>(&page)] {
    platform::Page* shown = p.get();
    if (shown && CurrentPopup.get() == &shown->gameObject() && shown->onBack) shown->onBack();
  });
  handlers_.push_back({&popup, id});
}

void BackButton::pageClosed(platform::Page& page) {
  const platform::GameObject& popup = page.gameObject();
  auto& open = CurrentlyOpenedPopups.ref();
  const auto here = [&popup](const platform::Ref<platform::GameObject>& p) { return p.get() == &popup; };
  // Remove() takes out a single entry, and the erase below takes the others. Closing A in the
  // stack A, B, A leaves B, A after Remove() and then B, which becomes current.
  if (CurrentPopup.get() == &popup) Remove();
  // Hidden without a request from the top (a match ending under it): off the stack wherever it stands.
  if (std::erase_if(open, here) > 0) CurrentPopup = open.empty() ? platform::Ref<platform::GameObject>() : open.back();
  dropHandler(popup);
}

// With A below B, A is covered and B is not; a page that was never pushed is not covered either.
bool BackButton::covers(const platform::Page& page) const {
  const platform::GameObject& popup = page.gameObject();
  const auto& open = CurrentlyOpenedPopups.ref();
  const bool pushed = std::any_of(open.begin(), open.end(),
                                  [&popup](const platform::Ref<platform::GameObject>& p) { return p.get() == &popup; });
  return pushed && CurrentPopup.get() != &popup;
}

void BackButton::onBackKey() {
  if (!canClickEscape) return;
  if (CurrentlyOpenedPopups->empty()) {
    NothingToCloseEvent->invoke();
  } else {
    CloseCurrentPopupEvent->invoke();
  }
}
