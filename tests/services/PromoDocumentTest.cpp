/*
 * Checks how the promo XML turns into entries whose fields are found by the position of a child,
 * not by its tag name. The parser either returns entries or refuses the document as a whole with a
 * failure kind and a message. Further tests cover the number and picture address helpers, the
 * sample document in the source tree, and the limits on how many entries are taken. Two small
 * builders write the XML, giving each child a text that reveals its position.
 */
#include "services/PromoDocument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// An app entry whose 13 children hold `prefix` + their position (1..13), with `head` first.
std::string entry(const std::string& prefix, const std::string& head = "", int children = 13) {
  std::string s = "<app>" + head;
  // The texts count from 1, while `children` in a parsed entry counts from 0: "a1" ends up in
  // children[0]. Passing fewer than 13 makes an entry that is too short.
  for (int i = 1; i <= children; ++i)
    s += "<c" + std::to_string(i) + ">" + prefix + std::to_string(i) + "</c" + std::to_string(i) + ">";
  return s + "</app>";
}

TEST(PromoDocumentTest, EntriesAreReadByPositionInDocumentOrder) {
  const PromoDocument doc = parsePromoDocument("<?xml version=\"1.0\"?><root><apps>\n  " + entry("a") + "\n  " +
                                               entry("b") + "</apps></root>");
  ASSERT_TRUE(doc.ok()) << doc.error;
  // The line breaks and spaces around the entries must not count as entries, and `apps` need not
  // be the root element.
  ASSERT_EQ(doc.entries.size(), 2u);
  const PromoEntry& second = doc.entries[1];
  EXPECT_EQ(doc.entries[0].promoLink(), "a1");
  EXPECT_EQ(second.promoLink(), "b1");
  EXPECT_EQ(second.promoPicture(), "b2");
  EXPECT_FALSE(second.showsPanel());  // "b3" is not "1"
  EXPECT_EQ(second.rateText(), "b5");
  EXPECT_EQ(second.skinPageAdvert(), "b6");
  EXPECT_EQ(second.miniAdvert(), "b7");
  // Links and pictures alternate from position 8: i = 0 reads 8 and 9, i = 2 reads 12 and 13.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(second.miniLink(i), "b" + std::to_string(8 + 2 * i));
    EXPECT_EQ(second.miniPicture(i), "b" + std::to_string(9 + 2 * i));
  }
}

TEST(PromoDocumentTest, CommentsAndOtherNodesTakeAPositionAndTextIsInnerText) {
  // A comment before the first child: every position moves by one, the last child falls off.
  const PromoDocument shifted = parsePromoDocument("<apps>" + entry("x", "<!--1-->") + "</apps>");
  ASSERT_TRUE(shifted.ok()) << shifted.error;
  // The comment's text "1" sits in position 1, so x1 moves to 2, x2 to 3 and x3 to 4, where the
  // rate level is read. Position 13 holds x12, and x13 is no longer read.
  const PromoEntry& e = shifted.entries[0];
  EXPECT_EQ(e.children[0], "1");
  EXPECT_EQ(e.promoPicture(), "x1");
  EXPECT_TRUE(e.showsPanel() == false && e.children[2] == "x2");
  EXPECT_EQ(e.rateLevel(), 0);  // "x3"
  EXPECT_EQ(e.miniPicture(2), "x12");

  // Counts out to exactly 13 children: the element a, the processing instruction, the loose text,
  // c, then the nine empty elements d to l. The nine spaces between them are dropped.
  const PromoDocument mixed = parsePromoDocument(
      "<apps><app><a>out<b>in</b><![CDATA[<raw>]]></a><?note hello?>loose text<c>1</c>" + std::string(9, ' ') +
      "<d/><e/><f/><g/><h/><i/><j/><k/><l/></app></apps>");
  ASSERT_TRUE(mixed.ok()) << mixed.error;
  const PromoEntry& m = mixed.entries[0];
  // Inner text joins the nested element and the CDATA section in document order; the tag-like
  // characters inside CDATA stay plain text.
  EXPECT_EQ(m.children[0], "outin<raw>");
  EXPECT_EQ(m.children[1], "hello");
  EXPECT_EQ(m.children[2], "loose text");
  // This is `d`. Had the run of spaces taken a position, they would stand here.
  EXPECT_EQ(m.children[4], "");
  EXPECT_EQ(m.rateLevel(), 1);
}

TEST(PromoDocumentTest, RateLevelIsADecimalIntegerOrZero) {
  // Surrounding white space and a single sign are accepted, but the rest must be digits to the
  // end, so "12abc" gives 0 and not 12. The largest 32-bit value passes, and one more gives 0
  // without wrapping or clamping.
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {{"12", 12},
               {" 7\n", 7},
               {"-3", -3},
               {"+4", 4},
               {"0", 0},
               {"abc", 0},
               {"12abc", 0},
               {"1.5", 0},
               {"", 0},
               {"++4", 0},
               {"2147483647", 2147483647},
               {"2147483648", 0},
               {"0x10", 0}};
  for (const auto& c : cases) EXPECT_EQ(parseRateLevel(c.text), c.value) << '"' << c.text << '"';
}

TEST(PromoDocumentTest, DocumentsThatCannotBeProcessedAreRefusedWhole) {
  // Each row gives a document, the failure kind and a part of the message. Entries are numbered
  // from 1 in messages, and an `app` counts only directly under `apps`.
  const struct {
    std::string text;
    PromoFailure failure;
    const char* mentions;
  } cases[] = {
      {"", PromoFailure::NotWellFormed, "not well-formed"},
      {"<apps>" + entry("a"), PromoFailure::NotWellFormed, "not well-formed"},
      {"just text", PromoFailure::NotWellFormed, "not well-formed"},
      {"<apps/>", PromoFailure::NoEntry, "no app entry"},
      {entry("a"), PromoFailure::NoEntry, "no app entry"},  // app without an apps parent
      {"<root><app>" + entry("a") + "</app></root>", PromoFailure::NoEntry, "no app entry"},
      {"<apps>" + entry("a", "", 12) + "</apps>", PromoFailure::TooFewChildren, "entry 1 has 12 of 13"},
      {"<apps>" + entry("a") + entry("b", "", 3) + "</apps>", PromoFailure::TooFewChildren, "entry 2 has 3 of 13"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const PromoDocument doc = parsePromoDocument(c.text);
    EXPECT_EQ(doc.failure, c.failure);
    // Matters most for the last row: its first entry is complete, yet it must not be handed out
    // once the second is found short.
    EXPECT_TRUE(doc.entries.empty());
    EXPECT_NE(doc.error.find(c.mentions), std::string::npos) << doc.error;
  }
}

TEST(PromoDocumentTest, TheSampleDocumentShowsItsPanelWithPicturesBesideIt) {
  std::ifstream in(std::string(TWISTREL_SOURCE_DIR) + "/assets/promo/Apps.xml");
  // The extra parentheses around the first iterator are needed: without them C++ reads this line
  // as the declaration of a function.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const PromoDocument doc = parsePromoDocument(text);
  ASSERT_TRUE(doc.ok()) << doc.error;
  ASSERT_EQ(doc.entries.size(), 1u);
  const PromoEntry& e = doc.entries[0];
  EXPECT_TRUE(e.showsPanel());
  EXPECT_EQ(e.rateLevel(), 3);
  EXPECT_EQ(e.miniAdvert(), "1");
  // A relative picture name replaces the last part of this address, so Apps.xml gives way to
  // promo.png. A full address is kept as it is, and a blank one yields no address at all.
  const std::string base = "http://127.0.0.1:8123/Apps.xml";
  EXPECT_EQ(promoPictureUrl(base, e.promoPicture()), "http://127.0.0.1:8123/promo.png");
  EXPECT_EQ(promoPictureUrl(base, e.miniPicture(2)), "http://127.0.0.1:8123/mini3.png");
  EXPECT_EQ(promoPictureUrl(base, "https://cdn.example/p.png"), "https://cdn.example/p.png");
  EXPECT_EQ(promoPictureUrl(base, "  "), "");
}

TEST(PromoDocumentTest, EntriesAreTakenUpToTheLimitsAndTheRestIsCountedAndLeftOut) {
  // "p": an entry whose panel switch is "1"; "s": one whose is not.
  auto documentOf = [](const std::string& kinds) {
    // Builds one entry per letter. Child 3 is the panel switch and holds "1" for 'p'; other
    // children hold entry and position, such as "e0-1", so the checks can tell which entry came
    // out where.
    std::string xml = "<apps>";
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      xml += "<app>";
      for (int c = 1; c <= PromoEntry::kChildren; ++c)
        xml += "<c>" +
               (c == 3 && kinds[i] == 'p' ? std::string("1") : "e" + std::to_string(i) + "-" + std::to_string(c)) +
               "</c>";
      xml += "</app>";
    }
    return xml + "</apps>";
  };
  // By default at most eight entries and four panels are taken, and the first entry over either
  // limit ends the taking. In "pppspsps" the panels are at 0, 1, 2 and 4, so the one at 6 is the
  // fifth: six entries are taken and two dropped. In "spspss" with one panel allowed, the second
  // 'p' stops it at three, though plain entries follow.
  const struct {
    const char* kinds;
    PromoLimits limits;
    std::size_t taken;
  } cases[] = {
      {"pp", {}, 2},
      {"pppppppp", {}, 4},  // the fifth panel entry and all after it are left out
      {"sssssssssss", {}, 8},
      {"ppppssssss", {}, 8},
      {"pppspsps", {}, 6},  // entries after the fourth panel go on until a fifth panel
      {"spspss", {.maxPanelEntries = 1}, 3},
      {"sssp", {.maxEntries = 2}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kinds);
    const std::string kinds = c.kinds;
    const PromoDocument doc = parsePromoDocument(documentOf(kinds), c.limits);
    ASSERT_TRUE(doc.ok()) << doc.error;
    ASSERT_EQ(doc.entries.size(), c.taken);
    // What is left out is counted, entries after the stopping one included: 8 - 6 = 2 for
    // "pppspsps".
    EXPECT_EQ(doc.dropped, static_cast<int>(kinds.size() - c.taken));
    for (std::size_t i = 0; i < c.taken; ++i) {
      EXPECT_EQ(doc.entries[i].promoLink(), "e" + std::to_string(i) + "-1") << "in document order, read whole";
      EXPECT_EQ(doc.entries[i].showsPanel(), kinds[i] == 'p');
    }
  }

  // Past the limits entries are still checked: a short one refuses the document.
  const PromoDocument shortLate = parsePromoDocument("<apps>" + entry("a") + entry("b") + entry("c", "", 5) + "</apps>",
                                                     {.maxEntries = 1});
  // The limit of one is reached at the first entry, yet the third, with five children, still fails
  // the document.
  EXPECT_EQ(shortLate.failure, PromoFailure::TooFewChildren);
  EXPECT_NE(shortLate.error.find("entry 3 has 5 of 13"), std::string::npos) << shortLate.error;
  EXPECT_TRUE(shortLate.entries.empty());
  // A refused document reports no dropped entries, even though the limit had already been passed.
  EXPECT_EQ(shortLate.dropped, 0);
}

}  // namespace
