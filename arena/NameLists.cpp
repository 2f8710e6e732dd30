/*
 * Loads both nickname files through one routine that keeps any read error beside the entries for
 * the caller to check.
 */
#include "arena/NameLists.h"

#include <utility>

#include "platform/assets/Assets.h"

NameList loadNameList(std::string_view fileName) {
  platform::TextAsset asset = platform::readAssetText(fileName);
  return {std::move(asset.name), platform::splitLines(asset.text), std::move(asset.error)};
}

NameLists loadNameLists() { return {loadNameList("names_online.txt"), loadNameList("names_offline.txt")}; }
