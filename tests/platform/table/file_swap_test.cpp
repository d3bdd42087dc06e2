// New files swapped in whole: a rebuild that another station's open refuses,
// an open while a rebuild runs, and swaps cut short before and after their
// commit.
#include "platform/table/file_swap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "platform/sys/date.h"
#include "platform/sys/error.h"
#include "platform/sys/write_point.h"
#include "platform/table/file_io.h"
#include "platform/table/work_areas.h"
#include "temp_dir.h"

namespace varn::table {
namespace {

using testing::ListDir;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

const int32_t kToday = sys::DayNumber(2024, 3, 15);

class FileSwapTest : public ::testing::Test {
 protected:
  FileSwapTest() : clock_(kToday, 0), areas_(clock_, context_), other_(clock_, context_) {
    context_.variables = &vars_;
    WorkArea::Create(dir_ / "t", {{"NAME", 'C', 10, 0}, {"CITY", 'C', 10, 0}}, kToday);
    EXPECT_TRUE(areas_.Use(dir_ / "t", OpenOptions{}));
    WorkArea& t = areas_.Current();
    for (const char* name : {"Cole", "Abel", "Bart"}) {
      t.AppendBlank();
      t.PutString(0, name);
      t.PutString(1, "Town");
      t.Unlock();
    }
    areas_.BuildIndexes(Files(), {"NAME", "CITY"});
    areas_.Close();
  }

  std::vector<std::string> Files() { return {dir_ / "byname", dir_ / "bycity"}; }

  // Files a swap left behind.
  std::string Strays() {
    std::string out;
    for (const std::string& name : ListDir(dir_.path()))
      if (name.find("~SW") != std::string::npos || name.find(".SWP") != std::string::npos)
        out += name + " ";
    return out;
  }

  std::vector<std::string> Names(WorkAreas& a) {
    std::vector<std::string> out;
    WorkArea& t = a.Current();
    for (t.GoTop(); !t.Eof(); t.Skip()) out.push_back(t.GetString(0).substr(0, 4));
    return out;
  }

  TempDir dir_;
  sys::FixedClock clock_;
  expr::VariableStore vars_;
  expr::Context context_;
  WorkAreas areas_;
  WorkAreas other_;  // another station
};

// Another station has one index of the group open: the rebuild is refused
// as "in use" before anything is written, and the station that asked keeps
// its own open indexes working.
TEST_F(FileSwapTest, RebuildRefusedWhileAnotherStationHoldsAnIndex) {
  ASSERT_TRUE(other_.Use(dir_ / "t", OpenOptions{}));
  other_.OpenIndexes({dir_ / "bycity"});
  const std::string before = ReadFile(dir_ / "byname.NTX");
  ASSERT_TRUE(areas_.Use(dir_ / "t", OpenOptions{}));
  areas_.OpenIndexes(Files());
  try {
    areas_.BuildIndexes(Files(), {"NAME", "CITY"});
    FAIL() << "rebuilt under another station's open";
  } catch (const sys::RunError& e) {
    EXPECT_EQ(e.kind(), sys::ErrorKind::kOpen);
    EXPECT_EQ(e.os_error(), EWOULDBLOCK);
    EXPECT_EQ(e.subject(), dir_ / "bycity.NTX");
  }
  EXPECT_EQ(ReadFile(dir_ / "byname.NTX"), before);
  EXPECT_EQ(Names(areas_), (std::vector<std::string>{"Abel", "Bart", "Cole"}));
  // The refused build took no lock: the other station still writes.
  WorkArea& o = other_.Current();
  o.Goto(1);
  EXPECT_TRUE(o.LockRecord());
  o.Unlock();
  EXPECT_EQ(Strays(), "");
}

// While a rebuild runs, another station can neither open the indexes nor
// change the table; once it is done, an open finds the new files.
TEST_F(FileSwapTest, OpenDuringARebuildWaitsForTheNewFiles) {
  ASSERT_TRUE(other_.Use(dir_ / "t", OpenOptions{}));
  ASSERT_TRUE(areas_.Use(dir_ / "t", OpenOptions{}));
  bool checked = false;
  areas_.BuildIndexes(Files(), {"NAME", "CITY"}, [&](uint32_t recno, uint32_t) {
    if (recno != 2) return;
    std::string held;
    EXPECT_FALSE(other_.TryOpenIndexes({dir_ / "byname"}, &held));
    WorkArea& o = other_.Current();
    o.Goto(1);
    EXPECT_FALSE(o.LockRecord());
    checked = true;
  });
  EXPECT_TRUE(checked);
  other_.OpenIndexes(Files());
  EXPECT_EQ(Names(other_), (std::vector<std::string>{"Abel", "Bart", "Cole"}));
}

// A swap whose run died after its commit record was written is finished by
// the next open of the table; new files without a commit are deleted at
// the next start and the old set stays.
TEST_F(FileSwapTest, CutShortSwapsAreFinishedOrDropped) {
  const std::string old_index = ReadFile(dir_ / "byname.NTX");
  {
    // Committed, renames not done: as a run that died leaves it.
    WriteFile(dir_ / "byname~SW.NTX", ReadFile(dir_ / "bycity.NTX"));
    WriteFile(dir_ / "t.SWP", "VARNMEM FILE SWAP\nR byname~SW.NTX\tbyname.NTX\nEND\n");
    ASSERT_TRUE(areas_.Use(dir_ / "t", OpenOptions{}));
    EXPECT_EQ(ReadFile(dir_ / "byname.NTX"), ReadFile(dir_ / "bycity.NTX"));
    areas_.Close();
  }
  WriteFile(dir_ / "byname.NTX", old_index);
  {
    // Not committed: the new files go, the old ones stay.
    WriteFile(dir_ / "byname~SW.NTX", "half");
    WriteFile(dir_ / "t~SW.SWP", "VARNMEM FILE SWAP\nR byname~SW.NTX\tbyname.NTX\n");
    SettleSwaps(dir_.path());
    EXPECT_EQ(ReadFile(dir_ / "byname.NTX"), old_index);
  }
  // A swap at work elsewhere keeps its files.
  FileSwap running(dir_ / "t.DBF");
  const std::string fresh = running.NewFile(dir_ / "byname.NTX");
  SettleSwaps(dir_.path());
  EXPECT_TRUE(FileExists(fresh));
  std::vector<std::string> names = ListDir(dir_.path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"bycity.NTX", "byname.NTX", "byname~SW.NTX", "t.DBF"}));
}

// A pack that runs out of room names the table file and the cause, and
// leaves the old files and nothing else.
TEST_F(FileSwapTest, PackWithoutRoomNamesTheFile) {
  OpenOptions exclusive;
  exclusive.exclusive = true;
  ASSERT_TRUE(areas_.Use(dir_ / "t", exclusive));
  areas_.OpenIndexes(Files());
  WorkArea& t = areas_.Current();
  t.Goto(2);
  t.Delete();
  t.Commit();
  const std::string before = ReadFile(dir_ / "t.DBF");
  sys::TEST_SetWriteFault(sys::WriteFault::kNoSpace, 2);
  try {
    t.Pack();
    FAIL() << "packed without room";
  } catch (const sys::RunError& e) {
    sys::TEST_SetWriteFault(sys::WriteFault::kNone, 0);
    EXPECT_EQ(e.description(), "write error");
    EXPECT_EQ(e.operation(), "pack");
    EXPECT_EQ(e.subject(), dir_ / "t.DBF");
    EXPECT_EQ(e.os_error(), ENOSPC);
  }
  EXPECT_EQ(ReadFile(dir_ / "t.DBF"), before);
  EXPECT_EQ(Strays(), "");
  t.Pack();  // room again
  EXPECT_EQ(t.RecCount(), 2u);
  EXPECT_EQ(Names(areas_), (std::vector<std::string>{"Bart", "Cole"}));
}

}  // namespace
}  // namespace varn::table
