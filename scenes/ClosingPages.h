#pragma once
// The pages that close a match, built on the match's canvas above its interface: the continue
// offer (ResumePage), the result page (ResultPage), the target-complete and level-up popups
// (TargetCompletePop, LevelUpPop). Each is a page root named after its component; the buttons
// carry the names of their fields or handlers (nextBtn, homeBtn, WatchVideoBtn,
// Continue, NoThanksClick, retryBtn, claimBtn, ...). Each page's entrance is given here.
namespace platform {
class Engine;
class Transform;
}  // namespace platform

void buildClosingPages(platform::Engine& e, platform::Transform& canvas);
