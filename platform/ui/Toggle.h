#pragma once
// An on/off switch: a click flips it, its graphic is shown while on, onValueChanged reports each
// change. Toggles of one ToggleGroup are exclusive: turning one on turns the others off, and the
// last one on cannot be switched off unless the group allows it.
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Graphic;
class Toggle;

class ToggleGroup final : public Component {
 public:
  bool allowSwitchOff = false;

  [[nodiscard]] bool anyTogglesOn() const;
  // The first toggle that is on, in registration order; null when none.
  [[nodiscard]] Toggle* activeToggle() const;
  void setAllTogglesOff();

 private:
  friend class Toggle;
  void add(Toggle& t);
  void remove(Toggle& t);
  void turnedOn(Toggle& t);
  std::vector<Ref<Toggle>> toggles_;
};

class Toggle final : public Selectable {
 public:
  Ref<Graphic> graphic;  // enabled while on
  Event<bool> onValueChanged;

  [[nodiscard]] bool isOn() const noexcept { return isOn_; }
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);
  [[nodiscard]] ToggleGroup* group() const noexcept { return group_.get(); }
  void setGroup(ToggleGroup* group);

  void start() override;
  void onDestroy() override;

 protected:
  void onClicked(const PointerEvent& e) override;

 private:
  friend class ToggleGroup;
  void set(bool on, bool notify);
  void showGraphic();
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

}  // namespace platform
