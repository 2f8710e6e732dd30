#pragma once
// The continue offer after the player's first death in every third match: a ring fills over five
// seconds while a number counts down from 5 to 0. A rewarded video watched to the end brings the
// player's snake back through the continue countdown; letting the time run out or declining ends
// the match on the result page. Opened by the match manager when the player dies with the offer
// available; the page's root carries a Page with the entrance the scene gives it.
//
// Timeline without a decision: open at 0 s, the ring starts at 1 s, full with "0" at 6 s, the
// result page at 7 s. The timer is a value tween on the page's own object (scaled time), so it
// stands still under a full-screen advert.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"

namespace platform {
class GameObject;
class Image;
class Label;
}  // namespace platform

class ResumePage : public platform::Component {
 public:
  platform::Ref<platform::GameObject> popUp;     // the panel that slides in
  platform::Ref<platform::GameObject> BG;        // the dimmed background
  platform::Ref<platform::GameObject> Continue;  // the continue button
  platform::Ref<platform::Image> timerRing;      // fill 0..1
  platform::Ref<platform::Label> timeCount;      // 5 down to 0
  platform::Ref<platform::GameObject> Heart;     // pulses
  bool respage = false;                          // a video was asked for while the offer is open
  bool IsWatchToContinueClicked = false;         // the continue has been granted

  static inline platform::Registered<ResumePage> instance;

  static constexpr float kRingDelay = 1.0f;    // seconds before the ring starts
  static constexpr float kRingSeconds = 5.0f;  // the ring's fill

  // Shows the page and starts its timer.
  void Open();
  // The timer's update: the ring and the number; when full, the result page is scheduled.
  void FillBar(float value);
  // The offer has run out: the result page opens over the match and this page hides.
  void OpenGameOverPage();
  void Close();
  // Asks for a rewarded video; its reward grants the continue.
  void ContinueClick();
  // Declines: the result page opens over this page.
  void NoThanksClick();
  // The reward of a watched video: the player comes back through the continue countdown.
  void Callresumegame();

  // The match ended another way while the offer was open (the player outlived every snake in a
  // battle): the page goes without ending the match itself.
  void withdraw();
  // Open and not yet decided.
  [[nodiscard]] bool offering() const noexcept { return offering_; }

  void awake() override;

 private:
  void endOffer();
  bool offering_ = false;
  int shownCount_ = -1;  // the number on show, so the label changes only when it does
};
