// The start's choice of colour set: the display, D_COLOR, D_INTEN, four
// command-line words and COLORSET.DAT together.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/base/globals.h"
#include "app/base/settings.h"
#include "platform/sys/error.h"
#include "platform/table/work_area.h"

namespace varn::app {
namespace {

using testing::AppTest;

// Fixture that builds its own COLORSET.DAT, so a case can check that the file overrides every
// other input.
class ColourChoiceTest : public AppTest {
 protected:
  // Every colour variable "GR/B": a set no built-in one has.
  void WriteColourFile() {
    // One character field, 20 wide, per colour variable, each named X followed by the variable's
    // name.
    std::vector<table::FieldDef> fields;
    for (const char* name : kColourNames) fields.push_back({std::string("X") + name, 'C', 20, 0});
    table::WorkArea::Create("COLORSET.DAT", fields, s().Today());
    table::WorkAreas& areas = s().areas();
    // Area 10 keeps the file away from area 1; after StartUpColours each case expects area 1 to be
    // selected.
    areas.Select(10);
    ASSERT_TRUE(areas.Use("COLORSET.DAT", table::OpenOptions{}));
    table::WorkArea& t = areas.Current();
    t.AppendBlank();
    // Every field gets "GR/B", so INVERSE reads "GR/B" whenever the file is used.
    for (size_t i = 0; i < kColourNames.size(); ++i) t.PutString(static_cast<int>(i), "GR/B");
    t.Unlock();
    areas.Close();
  }
};

TEST_F(ColourChoiceTest, DisplayAndSettingsAndWordsAndFilePickTheSet) {
  const std::string kBright = "W+/R,n/w,n/w,,n/w", kNormal = "W/R,n/w,n/w,,n/w", kMono = "N/W,N/W",
                    kFile = "GR/B";
  struct Case {
    bool colour_display, d_color, d_inten;
    size_t words;
    bool file;
    const std::string& expected;
  };
  // With the file present "GR/B" always wins. Without it, no colour display, D_COLOR false or four
  // words each give mono (three words do not). Otherwise D_INTEN chooses between bright and
  // normal.
  const Case cases[] = {
      {true, true, true, 0, false, kBright}, {true, true, false, 0, false, kNormal},
      {true, false, true, 0, false, kMono},  {true, true, true, 4, false, kMono},
      {true, true, true, 3, false, kBright}, {false, true, true, 0, false, kMono},
      {false, true, false, 0, false, kMono}, {true, false, true, 0, true, kFile},
      {true, true, true, 4, true, kFile},    {false, true, true, 0, true, kFile},
      {true, true, false, 0, true, kFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "display " << c.colour_display << " D_COLOR " << c.d_color << " D_INTEN "
                 << c.d_inten << " words " << c.words << " file " << c.file);
    // Cleared first, so a case without the file does not see the one written by an earlier case.
    std::remove("COLORSET.DAT");
    if (c.file) WriteColourFile();
    keys().set_colour_display(c.colour_display);
    var::D_COLOR.Set(s(), c.d_color);
    var::D_INTEN.Set(s(), c.d_inten);
    StartUpColours(s(), c.words);
    EXPECT_EQ(s().Text("INVERSE"), c.expected);
    EXPECT_EQ(s().areas().selected(), 1);
  }
}

// A colour file without one of its fields is an error of COLORSET's own.
TEST_F(ColourChoiceTest, AColourFileMissingAFieldNamesColorset) {
  // A COLORSET.DAT holding only XINVERSE, so reading it must fail on a missing field.
  table::WorkArea::Create("COLORSET.DAT", {{"XINVERSE", 'C', 20, 0}}, s().Today());
  try {
    COLORSET(s(), false);
    ADD_FAILURE() << "no error";
  } catch (const sys::RunError&) {
    // The error frame is named after COLORSET, not after the table layer below it.
    EXPECT_EQ(s().procs().TakeErrorFrame().name, "COLORSET");
  }
}

}  // namespace
}  // namespace varn::app
