#pragma once
// The stack of popups open on top of a page: only the topmost may close, and one event closes
// it. The stack follows the pages itself (PageEvents): a page that answers the back key
// (Page::onBack) is pushed when it opens and leaves the stack when it hides, and its close()
// refuses while another popup lies above it. One BackButton object exists; it survives scene
// loads, and a second copy destroys itself.
//
// The device back key (Android back, Escape on desktop) raises CloseCurrentPopupEvent while
// SetBackClick() is true, which calls the top popup's onBack, or NothingToCloseEvent when no
// popup is open; SetBackClick() reads false for 0.5 s after every push, so the tap or key that
// opened a popup cannot close it at once. Every scene load empties the stack, so a popup left
// pushed when its scene went away never comes back as the current one.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"
#include "platform/ui/PageEvents.h"

namespace platform {
class GameObject;
class Page;
}  // namespace platform

class BackButton : public platform::Component {
 public:
  // Kept across scene loads.
  static constexpr platform::Lifetime kLifetime = platform::Lifetime::App;
  using CloseCurrentPopup = std::function<void()>;

  struct TopPopup {
    static constexpr platform::Lifetime kLifetime = platform::Lifetime::App;
  };
  static inline platform::Registered<platform::GameObject, TopPopup> CurrentPopup;
  // The stack's state, kept by the engine for the whole run.
  struct Stack {
    static constexpr platform::Lifetime kLifetime = platform::Lifetime::App;
    std::vector<platform::Ref<platform::GameObject>> CurrentlyOpenedPopups;
    platform::Event<> CloseCurrentPopupEvent;
  };
  static inline platform::Setting<&Stack::CurrentlyOpenedPopups> CurrentlyOpenedPopups;
  static inline platform::Setting<&Stack::CloseCurrentPopupEvent> CloseCurrentPopupEvent;
  // The back key while no popup is open (a match answers with its pause popup), raised on the
  // engine's page news; emptied on every scene load like CloseCurrentPopupEvent.
  static inline platform::Setting<&platform::PageEvents::unanswered> NothingToCloseEvent;
  static inline platform::Registered<BackButton> _instance;

  static constexpr float kBackDelay = 0.5f;  // seconds after a push before the back key works

  bool canClickEscape = true;

  // The registered stack object; null when the run has none.
  static BackButton* Instance();

  void Add(platform::GameObject& currentObj);
  void Remove();
  void makeWorkBack() { canClickEscape = true; }
  [[nodiscard]] bool SetBackClick() const noexcept { return canClickEscape; }
  void SetBackClick(bool value) noexcept { canClickEscape = value; }
  // Empties the stack and drops every close handler; runs on every scene load.
  void OnSceneLoaded();

  // Close handlers; the id unsubscribes.
  static platform::ListenerId subscribe(CloseCurrentPopup close);
  static void unsubscribe(platform::ListenerId id);

  // The page news: a page with a back answer is pushed when it opens (once while it is on top),
  // and leaves the stack wherever it stands when it hides (Remove() when it is on top).
  void pageOpened(platform::Page& page);
  void pageClosed(platform::Page& page);
  // Another popup lies above the page's own entry.
  [[nodiscard]] bool covers(const platform::Page& page) const;

  // The back key: closes the current popup when allowed.
  void onBackKey();

  void awake() override;
  void onDestroy() override;

 private:
  struct Handler {
    platform::Ref<platform::GameObject> popup;
    platform::ListenerId id;
  };
  void dropHandler(const platform::GameObject& popup);
  platform::ListenerId backListener_ = platform::ListenerId::None;
  platform::ListenerId loadingListener_{};
  platform::Subscription opened_, closed_;
  std::vector<Handler> handlers_;  // the close handler of each pushed popup
  bool registered_ = false;
};
