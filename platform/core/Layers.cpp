/*
 * Resolves layer names and numbers against the current engine's table, which table() fetches
 * afresh on each call and reports as null when no engine is current.
 */
#include "platform/core/Layers.h"

#include "platform/core/Engine.h"

namespace platform {
namespace {

Layers::Table* table() { return Engine::hasCurrent() ? &Engine::current().layerTable() : nullptr; }

}  // namespace

Layers::Table::Table() {
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
}

void Layers::setName(int layer, std::string name) {
  if (Table* t = table(); t && layer >= 0 && layer < 32) t->names[static_cast<std::size_t>(layer)] = std::move(name);
}

const std::string& Layers::name(int layer) {
  static const std::string none;
  const Table* t = table();
  return t && layer >= 0 && layer < 32 ? t->names[static_cast<std::size_t>(layer)] : none;
}

int Layers::fromName(const std::string& name) {
  const Table* t = table();
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
  // Among duplicates the lowest layer wins.
  if (!t || name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (t->names[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

std::uint32_t Layers::mask(std::initializer_list<const char*> names) {
  std::uint32_t m = 0;
  for (const char* n : names) {
    const int l = fromName(n);
    // Unknown names add no bit. With the built-in names, "Default" and "UI" set bits 0 and 5,
    // giving 33.
    if (l >= 0) m |= 1u << l;
  }
  return m;
}

}  // namespace platform
