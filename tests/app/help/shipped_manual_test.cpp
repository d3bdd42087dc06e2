#include <gmock/gmock.h>

#include <algorithm>

#include "app/help/help_fixture.h"
#include "app/help/manual_contents.h"
#include "platform/sys/files.h"
#include "platform/term/cp437.h"

namespace varn::app {
namespace {

using testing::HelpTest;
namespace key = term::key;

class ShippedManualTest : public HelpTest {};

// The chapter headings of the body, in order.
std::vector<std::string> Headings(const std::string& doc) {
  std::vector<std::string> out;
  for (size_t at = 0; (at = doc.find("\r\n\xFE ", at)) != std::string::npos; at += 2) {
    const size_t start = at + 4;
    out.push_back(doc.substr(start, doc.find('\r', start) - start));
  }
  return out;
}

TEST_F(ShippedManualTest, InstalledAsCodePage437WithCrLf) {
  ASSERT_TRUE(InstallManual(s()));
  const auto doc = sys::ReadWholeFile("VARNMEM.DOC");
  ASSERT_TRUE(doc.has_value());
  EXPECT_EQ(*doc, ManualFileBytes());
  for (size_t i = 0; i < doc->size(); ++i) {
    const char c = (*doc)[i];
    ASSERT_NE(c, '\t') << "at " << i;
    if (c == '\n') {
      ASSERT_EQ((*doc)[i - 1], '\r') << "at " << i;
    }
    if (c == '\r') {
      ASSERT_EQ((*doc)[i + 1], '\n') << "at " << i;
    }
  }
  // Every character has its code page 437 byte: none became '?'.
  EXPECT_EQ(std::count(doc->begin(), doc->end(), '?'),
            std::count(help::ManualSource().begin(), help::ManualSource().end(), '?'));
  for (const std::string& h : Headings(*doc)) {
    SCOPED_TRACE(h);
    // A heading must not also open a later one, or choosing it could stop early.
    for (const std::string& other : Headings(*doc)) {
      if (other != h) {
        EXPECT_NE(other.rfind(h, 0), 0u);
      }
    }
  }

  // An existing manual is the operator's: left as it is.
  ASSERT_FALSE(sys::WriteWholeFile("VARNMEM.DOC", "OUR OWN NOTES\r\n"));
  EXPECT_TRUE(InstallManual(s()));
  EXPECT_EQ(*sys::ReadWholeFile("VARNMEM.DOC"), "OUR OWN NOTES\r\n");
}

TEST_F(ShippedManualTest, EveryChapterIsListedAndReached) {
  ASSERT_TRUE(InstallManual(s()));
  const std::string doc = *sys::ReadWholeFile("VARNMEM.DOC");
  const std::vector<std::string> headings = Headings(doc);
  ASSERT_GE(headings.size(), 15u);
  // The list as the viewer builds it from the table of contents.
  std::vector<std::string> expected{help::kFindAnyString};
  expected.insert(expected.end(), headings.begin(), headings.end());
  EXPECT_EQ(help::ChapterList(doc.substr(help::FindNoCase(doc, "TABLE OF CONTENTS"))), expected);

  for (size_t i = 0; i <= headings.size(); ++i) {
    // The last round goes to the end of the list with End.
    const std::string& title = i < headings.size() ? headings[i] : headings.back();
    SCOPED_TRACE(title);
    snaps_.clear();
    s().con().keyboard().Clear();
    keys().AddKey(key::kF5);
    if (i < headings.size()) {
      for (size_t d = 0; d <= i; ++d) keys().AddKey(key::kDown);
    } else {
      keys().AddKey(key::kEnd);
    }
    keys().AddKeys({key::kEnter, kSnap, key::kEsc});
    SHOWDOC(s());
    ASSERT_EQ(snaps_.size(), 1u);
    bool shown = false;
    for (int r = 1; r < 25; ++r) shown |= SnapRow(0, r) == "■ " + term::Cp437ToUtf8(title);
    EXPECT_TRUE(shown) << snaps_[0];
  }
}

}  // namespace
}  // namespace varn::app
