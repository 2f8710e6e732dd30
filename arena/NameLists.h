#pragma once
// The computer snakes' nicknames: one list for the match presented as online, one for every other
// match. A scene reads them once, as one loading step, and hands the entries to what needs them
// (the arena's check, the match's name picker).
#include <string>
#include <string_view>
#include <vector>

// A newline-separated nickname list: the asset it came from, its entries (empty lines and carriage
// returns dropped) and why it could not be read.
struct NameList {
  std::string source;
  std::vector<std::string> names;
  std::string error;  // empty when read; the arena check then refuses the arena with it
};

struct NameLists {
  NameList online;
  NameList offline;
};

// Reads a list through the asset layer (platform/assets).
[[nodiscard]] NameList loadNameList(std::string_view fileName);
// "names_online.txt" and "names_offline.txt".
[[nodiscard]] NameLists loadNameLists();
