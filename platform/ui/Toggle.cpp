/*
 * Toggle::set is the one path by which a toggle changes: it applies the group's last-one-on rule,
 * stores the state, shows the graphic, has the group switch the others off and then notifies. The
 * group holds references to its toggles and drops expired ones when toggles join or leave.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

#include "platform/ui/Graphic.h"

namespace platform {

bool ToggleGroup::anyTogglesOn() const { return activeToggle() != nullptr; }

Toggle* ToggleGroup::activeToggle() const {
  for (const auto& t : toggles_)
    if (Toggle* p = t.get(); p && p->isOn()) return p;
  return nullptr;
}

void ToggleGroup::setAllTogglesOff() {
  const bool keep = allowSwitchOff;
  // Lifted for the loop, or the last toggle on would refuse to go off.
  allowSwitchOff = true;
  for (std::size_t i = 0; i < toggles_.size(); ++i)
    if (Toggle* t = toggles_[i].get()) t->setIsOn(false);
  allowSwitchOff = keep;
}

void ToggleGroup::add(Toggle& t) {
  std::erase_if(toggles_, [](const Ref<Toggle>& r) { return !r; });
  if (std::find(toggles_.begin(), toggles_.end(), &t) == toggles_.end()) toggles_.emplace_back(&t);
}

void ToggleGroup::remove(Toggle& t) {
  std::erase_if(toggles_, [&t](const Ref<Toggle>& r) { return !r || r.get() == &t; });
}

void ToggleGroup::turnedOn(Toggle& on) {
  // The others notify even when this toggle was set without notification. Indexing copes with
  // listeners that change the list.
  for (std::size_t i = 0; i < toggles_.size(); ++i)
    if (Toggle* t = toggles_[i].get(); t && t != &on && t->isOn()) t->set(false, true);
}

void Toggle::setIsOn(bool on) { set(on, true); }
void Toggle::setIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::set(bool on, bool notify) {
  if (ToggleGroup* g = group_.get(); g && !on && isOn_ && !g->allowSwitchOff) {
    // The last one on stays on.
    bool another = false;
    for (const auto& t : g->toggles_)
      if (Toggle* p = t.get(); p && p != this && p->isOn()) another = true;
    if (!another) return;
  }
  if (isOn_ == on) return;
  // Stored before turnedOn, so that the others, when switched off, find this one on and pass the
  // last-one-on check.
  isOn_ = on;
  showGraphic();
  if (on)
    if (ToggleGroup* g = group_.get()) g->turnedOn(*this);
  if (notify) onValueChanged.invoke(on);
}

void Toggle::setGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.get()) old->remove(*this);
  group_ = group;
  if (group) {
    group->add(*this);
    if (isOn_) group->turnedOn(*this);
  }
}

void Toggle::showGraphic() {
  if (Graphic* g = graphic.get()) g->setEnabled(isOn_);
}

void Toggle::start() { showGraphic(); }

void Toggle::onDestroy() {
  if (ToggleGroup* g = group_.get()) g->remove(*this);
}

void Toggle::onClicked(const PointerEvent&) { setIsOn(!isOn_); }

}  // namespace platform
