/*
 * Carries the typed key descriptors over to the shared preference store. Each get, set and present
 * call goes to preferences() with the key's name, so no value is cached here. Switches travel as
 * ints and flags as text, and the skin helpers build a flag around a key name made at run time.
 */
#include "progress/PrefKeys.h"

#include "platform/store/PreferenceStore.h"

using platform::preferences;

namespace {
constexpr std::string_view kTrue = "true";
constexpr std::string_view kFalse = "false";
}  // namespace

std::int32_t PrefInt::get(std::int32_t otherDefault) const { return preferences().getInt(name, otherDefault); }
bool PrefInt::set(std::int32_t value) const { return preferences().setInt(name, value); }
bool PrefInt::present() const { return preferences().hasKey(name); }

float PrefFloat::get(float otherDefault) const { return preferences().getFloat(name, otherDefault); }
bool PrefFloat::set(float value) const { return preferences().setFloat(name, value); }
bool PrefFloat::present() const { return preferences().hasKey(name); }

std::string PrefString::get(std::string_view otherDefault) const { return preferences().getString(name, otherDefault); }
bool PrefString::set(std::string_view value) const { return preferences().setString(name, value); }
bool PrefString::present() const { return preferences().hasKey(name); }

// Typed reads give the default for a value of another type, so presence is asked separately:
// a key holding anything but the int 1 is off.
bool PrefSwitch::get() const { return !preferences().hasKey(name) || preferences().getInt(name, 0) == 1; }
bool PrefSwitch::set(bool on) const { return preferences().setInt(name, on ? 1 : 0); }
bool PrefSwitch::present() const { return preferences().hasKey(name); }

// The match is exact: "True", or the int 1 stored under the name, reads as false.
bool PrefFlag::get() const { return preferences().getString(name, kFalse) == kTrue; }
bool PrefFlag::set(bool value) const { return preferences().setString(name, value ? kTrue : kFalse); }
bool PrefFlag::present() const { return preferences().hasKey(name); }

std::string PrefKeys::skinKey(int index) { return "s" + std::to_string(index); }

bool PrefKeys::isSkinOwned(int index) {
  // Answered before the store is asked, so skin 0 needs no saved key.
  if (index == 0) return true;
  // PrefFlag keeps only a view of its name, so this string must stay alive for as long as the flag
  // is used.
  const std::string key = skinKey(index);
  return PrefFlag{key}.get();
}

bool PrefKeys::setSkinOwned(int index) {
  const std::string key = skinKey(index);
  return PrefFlag{key}.set(true);
}

platform::PreferenceStore::Transaction PrefKeys::together() { return platform::preferences().transaction(); }
