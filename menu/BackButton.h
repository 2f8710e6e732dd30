#pragma once
// The stack of popups open on top of a page: only the topmost may close, and one event closes
// it. Popups push themselves when they open and pop themselves when they close (see the
// protocol below). One BackButton object exists; it survives scene loads, and a second copy
// destroys itself.
//
// The device back key (Android back, Escape on desktop) raises CloseCurrentPopupEvent while
// SetBackClick() is true, or NothingToCloseEvent when no popup is open; SetBackClick() reads
// false for 0.5 s after every push, so the tap or key that opened a popup cannot close it at once. Every scene load
// empties the stack, so a popup left pushed when its scene went away never comes back as the current one.
//
// Protocol for a popup (settings page, skin page, big-snake offer):
//   open:  BackButton::pushPopup(gameObject(), closeSubscription_, [this] { close(); });
//   close: if (!BackButton::mayClose(gameObject())) return;  ... hide ...;
//          BackButton::popPopup(closeSubscription_);
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"

namespace platform {
class GameObject;
}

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
    platform::Event<> NothingToCloseEvent;
  };
  static inline platform::Setting<&Stack::CurrentlyOpenedPopups> CurrentlyOpenedPopups;
  static inline platform::Setting<&Stack::CloseCurrentPopupEvent> CloseCurrentPopupEvent;
  // The back key while no popup is open (a match answers with its pause popup); emptied on every
  // scene load like CloseCurrentPopupEvent.
  static inline platform::Setting<&Stack::NothingToCloseEvent> NothingToCloseEvent;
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

  // The popup protocol. Opening: pushes `popup` and subscribes `close` unless it is already on
  // top (or there is no stack object). Closing: mayClose is false while another popup is on top;
  // popPopup removes the top entry and the subscription.
  static void pushPopup(platform::GameObject& popup, platform::ListenerId& subscription, CloseCurrentPopup close);
  [[nodiscard]] static bool mayClose(const platform::GameObject& popup);
  static void popPopup(platform::ListenerId& subscription);
  // A popup the game hid without a close request (a match ending under it): off the stack
  // wherever it stands, and its subscription dropped.
  static void forgetPopup(const platform::GameObject& popup, platform::ListenerId& subscription);

  // The back key: closes the current popup when allowed.
  void onBackKey();

  void awake() override;
  void onDestroy() override;

 private:
  platform::ListenerId backListener_ = platform::ListenerId::None;
  platform::ListenerId loadingListener_{};
  bool registered_ = false;
};
