/*
 * Parses a promotion document into entries whose meaning depends on child position.
 * parsePromoDocument loads the XML, selects the app elements, copies their child texts through
 * innerText and applies the limits; PromoEntry and parseRateLevel interpret those texts
 * afterwards. A failure is reported in the returned document with a message and no entries.
 * promoPictureUrl separately makes a picture address absolute.
 */
#include "services/PromoDocument.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <limits>

#include "platform/net/Url.h"

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Returns a view into the caller's text, which must outlive the result.
std::string_view trim(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// An element's text is all the text below it; any other node's text is its value. Walks the
// subtree without recursion, so nesting depth costs no stack.
std::string innerText(pugi::xml_node node) {
  // Comments and processing instructions can be direct children of an entry, and they yield their
  // own content here.
  if (node.type() != pugi::node_element) return node.value();
  std::string out;
  pugi::xml_node n = node.first_child();
  // Goes down to a first child when there is one, otherwise climbs until a sibling exists;
  // climbing back to node ends the walk. An element holding x, a nested element with y, then z
  // gives "xyz". Nested comments add nothing.
  while (n && n != node) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
    if (n.type() == pugi::node_element && n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n != node && !n.next_sibling()) n = n.parent();
    if (n != node) n = n.next_sibling();
  }
  return out;
}

}  // namespace

// position must lie between 0 and kChildren - 1; it is not checked here.
std::string_view PromoEntry::trimmed(int position) const { return trim(children[static_cast<std::size_t>(position)]); }

std::int32_t PromoEntry::rateLevel() const { return parseRateLevel(children[3]); }

std::int32_t parseRateLevel(std::string_view text) noexcept {
  text = trim(text);
  // from_chars accepts no leading plus, so one is removed by hand.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return 0;
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be a number that fits: " +4 " gives 4, while "4x" and an out-of-range
  // value give 0.
  return ec == std::errc() && ptr == end ? value : 0;
}

PromoDocument parsePromoDocument(std::string_view text, const PromoLimits& limits) {
  PromoDocument doc;
  pugi::xml_document xml;
  // Comments and processing instructions are kept as nodes, so they take up child positions like
  // elements do. Whitespace between elements makes no node under the default options.
  const unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;
  const pugi::xml_parse_result parsed = xml.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
  if (!parsed) {
    doc.failure = PromoFailure::NotWellFormed;
    doc.error = std::string("not well-formed XML: ") + parsed.description() + " at byte " +
                std::to_string(parsed.offset);
    return doc;
  }
  const pugi::xpath_node_set apps = xml.select_nodes("//apps/app");
  if (apps.empty()) {
    doc.failure = PromoFailure::NoEntry;
    doc.error = "no app entry under apps";
    return doc;
  }
  // Clamping to 0 before the cast keeps a negative limit from turning into a huge count.
  const std::size_t taken = std::min(apps.size(), static_cast<std::size_t>(std::max(limits.maxEntries, 0)));
  doc.entries.reserve(taken);
  int index = 0;
  int panels = 0;
  bool full = false;  // a limit is reached: later entries are only checked and counted
  for (const pugi::xpath_node& hit : apps) {
    ++index;
    PromoEntry entry;
    int position = 0;
    for (pugi::xml_node child = hit.node().first_child(); child && position < PromoEntry::kChildren;
         child = child.next_sibling()) {
      // Past a limit only the count of children matters: a short entry still refuses the document.
      if (!full) entry.children[static_cast<std::size_t>(position)] = innerText(child);
      ++position;
    }
    // One short entry refuses the whole document, so entries already accepted are thrown away,
    // even when the short one lies past a limit.
    if (position < PromoEntry::kChildren) {
      doc.entries.clear();
      doc.dropped = 0;
      doc.failure = PromoFailure::TooFewChildren;
      doc.error = "app entry " + std::to_string(index) + " has " + std::to_string(position) + " of " +
                  std::to_string(PromoEntry::kChildren) + " children";
      return doc;
    }
    // The first panel entry over the limit closes the list for all that follow, panel or not. With
    // a limit of 2, the sequence panel, panel, plain, panel, plain keeps three and drops two. The
    // full test comes first because a skipped entry has no texts to judge.
    if (!full && entry.showsPanel() && panels == limits.maxPanelEntries) full = true;
    if (!full && doc.entries.size() == taken) full = true;
    if (full) {
      ++doc.dropped;
      continue;
    }
    panels += entry.showsPanel() ? 1 : 0;
    doc.entries.push_back(std::move(entry));
  }
  if (doc.entries.empty()) {  // limits of zero
    doc.failure = PromoFailure::NoEntry;
    doc.error = "no app entry within the limits";
    // An empty result is reported as a failure, so it carries no dropped count.
    doc.dropped = 0;
  }
  return doc;
}

std::string promoPictureUrl(std::string_view documentUrl, std::string_view picture) {
  picture = trim(picture);
  // A blank picture stays an empty string instead of being resolved against the document's
  // address.
  if (picture.empty()) return {};
  return platform::resolveUrl(documentUrl, picture);
}
