// Form letters: the template and the sample as written, the merge of one
// line for a member, printing with the dues option, and the refusals and
// saves that keep letters whole.
#include "app/labels/letters.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/labels/letter_merge.h"
#include "app/reports/report_fixture.h"
#include "platform/ui/insert_mode.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;
using term::HeadlessBackend;

class LetterTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // The letters live under LET, the directory D_LETLOC names; every letter test reads and writes
    // its files there.
    std::filesystem::create_directory(Path("LET"));
    s().SetText("D_LETLOC", "LET/");
    s().SetText("D_ADDR1", "1 MAIN ST");
    s().SetText("D_ADDR2", "");
    s().SetText("D_CITY", "TOWN, ST 10001");
    s().SetText("D_TELE", "(555) 555-1234");
    // The trailing spaces are kept here on purpose: the sample letter signs with "ANN SMITH"
    // alone, so they must be trimmed by the code that writes it.
    s().SetText("THEUSER", "ANN SMITH  ");
    // Saved so that TearDown can put the mode back.
    insert_mode_ = ui::InsertMode();
  }
  // The letter editor switches the program's insert mode on; later tests
  // start from the mode they found.
  void TearDown() override {
    ui::SetInsertMode(insert_mode_);
    ReportTest::TearDown();
  }
  // Insert mode as found at SetUp, restored by TearDown.
  bool insert_mode_ = false;
  // Reads the letter file back, NAME.LET under LET, for comparison with what was expected.
  std::string Letter(const std::string& name) { return Slurp("LET/" + name + ".LET"); }
  void WriteLetter(const std::string& name, const std::string& text) {
    // Binary, so the text's CR LF pairs reach the file unchanged.
    std::ofstream out(Path("LET/" + name + ".LET"), std::ios::binary);
    out << text;
  }
  // Ends every line with CR LF, the last one too: {"a", "b"} gives "a\r\nb\r\n".
  static std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
  }
  // ADDRESS1 starts with a space that the merge drops ("12 ELM ST" in the address), and COMMENT
  // holds a code so the merge can be shown not to read values for codes.
  static Fields Smith(const std::string& number) {
    return {{"MEMBER", number},
            {"NAME", "SMITH"},
            {"FIRSTNAME", "JOHN"},
            {"ADDRESS1", " 12 ELM ST"},
            {"ADDRESS2", "APT 4"},
            {"CITY", "SPRINGFIELD"},
            {"STATE", "IL"},
            {"ZIP", "62701"},
            {"PHONE1", "(217) 555-0001"},
            {"DUES", "12.5"},
            {"NEXTDATE", "01/15/27"},
            {"ACTIVE", "T"},
            {"COMMENT", "<TODAY>"}};
  }
  // Print dialog keys: the letter name, member order, type REGULAR (the
  // first-run member has another), the dues entry (1-3), to `file`.
  void PrintKeys(const std::string& name, int dues, const std::string& file) {
    keys().AddKey(key::kCtrlY);
    keys().AddText(name);
    keys().AddKeys({key::kEnter, key::kEnter, 'N', 'Y', key::kCtrlY});
    keys().AddText("REGULAR");
    keys().AddKeys({key::kEnter, 'N'});
    // The dues entry starts on the third choice and each Up moves one back: dues 1 presses Up
    // twice, dues 3 not at all.
    for (int i = dues; i < 3; ++i) keys().AddKey(key::kUp);
    keys().AddKeys({key::kEnter, 'N', key::kCtrlY});
    keys().AddText(file);
    keys().AddKey(key::kEnter);
  }
};

// MAKLETT writes the template as soon as the name is taken, and MODLETT adds the sample only when
// no letter exists yet.
TEST_F(LetterTest, TemplateIsWrittenAtOnceAndTheSampleOnlyWhereNoLetterIs) {
  keys().AddText("dues");
  keys().AddKeys({key::kEnter, key::kEsc});  // Esc leaves the template as written
  std::string name;
  MAKLETT(s(), &name);
  // The name was typed in lower case and comes back upper case.
  EXPECT_EQ(name, "DUES");
  EXPECT_EQ(Letter("DUES"), Lines({"",
                                   "",
                                   "",
                                   "",
                                   "<TODAY>",
                                   "",
                                   "To:   <MEMBER>",
                                   "      <NAME>",
                                   "      <ADDRESS>",
                                   "      <PHONE1>",
                                   "",
                                   "From: CITY CLUB",
                                   "      1 MAIN ST",
                                   "      TOWN, ST 10001",
                                   "",
                                   "      (555) 555-1234",
                                   "",
                                   "  ",
                                   "",
                                   "Dear <FIRSTNAME>,",
                                   ""}));

  // One letter only: the list gets the sample under the typed name... none
  // typed, so SAMPLE.
  keys().AddKeys({key::kCtrlY, key::kEnter, key::kEsc});
  // Cleared so that MODLETT finds no name and falls back to SAMPLE.
  name.clear();
  MODLETT(s(), &name);
  EXPECT_EQ(Letter("SAMPLE"),
            Lines({"",
                   "",
                   "",
                   "",
                   "<TODAY>",
                   "",
                   "To:   <MEMBER>",
                   "      <NAME>",
                   "      <ADDRESS>",
                   "      <PHONE>",
                   "",
                   "From: CITY CLUB",
                   "      1 MAIN ST",
                   "      TOWN, ST 10001",
                   "",
                   "      (555) 555-1234",
                   "",
                   "Dear <FIRSTNAME>,",
                   "",
                   "     We are pleased to annouce that we can now support you much better due",
                   "to our recent acquistion of a wonderful software program called VARN.",
                   "",
                   "Oh, and by the way, your dues of $<DUES> will be greatly appreciated!",
                   "",
                   "Notice, the Great Campout Committee will assemble in the club house at",
                   "",
                   "noon, Saturday the 15th!",
                   "",
                   "",
                   "",
                   "Sincerely,",
                   "",
                   "",
                   "ANN SMITH",
                   "Membership Chairman"}));

  // SAMPLE alone, changed by the operator: never written over.
  std::filesystem::remove(Path("LET/DUES.LET"));
  // An operator's own SAMPLE, now the only letter, must survive MODLETT untouched.
  WriteLetter("SAMPLE", "MINE\r\n");
  keys().AddKeys({key::kCtrlY, key::kEnter, key::kEsc});
  MODLETT(s(), &name);
  EXPECT_EQ(Letter("SAMPLE"), "MINE\r\n");
}

// Each case is a one-line template merged for one member, showing which codes are filled and that
// text put in by a value is not scanned again.
TEST_F(LetterTest, MergeFillsOneFieldKindPerLineAndNeverRescansValues) {
  AddMembers({Smith("10001"), Fields{{"MEMBER", "10002"},
                                     {"NAME", "JONES"},
                                     {"ADDRESS1", "9 OAK RD"},
                                     {"CITY", "X"},
                                     {"ACTIVE", "F"}}});
  ASSERT_TRUE(OpenMembersForReport(s()));
  table::WorkArea& t = s().areas().Current();
  // The fixture's clock gives this day, which <TODAY> prints as 12/12/26.
  const int32_t today = s().Today();
  const struct {
    const char* member;
    std::string line;
    std::string merged;
  } cases[] = {
      {"10001", "Dear <FIRSTNAME>,", "Dear JOHN,"},
      {"10001", "<NAME> <MEMBER>", "<NAME> 10001"},  // MEMBER comes first in field order
      {"10001", "<NAME> on <TODAY>", "SMITH on 12/12/26"},
      {"10001", "$<DUES> <ACTIVE> <NEXTDATE>", "$<DUES> <ACTIVE> 01/15/27"},  // NEXTDATE first
      {"10001", "$<DUES>", "$12.50"},
      {"10001", "<ACTIVE>", "YES"},
      {"10002", "<ACTIVE>  ", "NO"},
      {"10001", "<NEXTDATE>", "01/15/27"},
      {"10001", "Call <PHONE>", "Call (217) 555-0001"},
      {"10001", "      <ADDRESS> next",
       "      12 ELM ST\r\n next      APT 4\r\n      SPRINGFIELD, IL  62701\r\n"},
      {"10002", "  <ADDRESS>   ", "  9 OAK RD\r\n  X,   \r\n"},
      {"10001", "<name> <Today>", "<name> <Today>"},
      {"10001", "<COMMENT>", "<TODAY>"},  // a value is not read for codes
      {"10001", "<FOO> <PHONE", "<FOO> <PHONE"},
      {"10001", "\t<TYPE>|", "   |"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_TRUE(t.Seek(c.member));
    // Built against the open table's fields, so only names that are fields (or the letter's own
    // codes) count as codes.
    const LetterTemplate letter(c.line, t.fields());
    // A single line under 80 characters must stay one template line, else MergeLine(0) would not
    // cover it.
    ASSERT_EQ(letter.line_count(), 1u);
    std::string out;
    letter.MergeLine(0, t, today, &out);
    EXPECT_EQ(out, c.merged);
  }
  // A code split by the wrap at 80 is not a code any more.
  const LetterTemplate wrapped(
      std::string(77, 'a') + "<NAME>\r\n" + std::string(70, 'b') + " <NAME> end", t.fields());
  // Line one is 77 a's plus "<NAME>", 83 characters, cut at 80 into "aaa...<NA" and "ME>". Line
  // two is 70 b's, " <NAME>" and " end", 81 characters, broken before "end". That makes 4 lines.
  ASSERT_EQ(wrapped.line_count(), 4u);
  std::string out;
  wrapped.MergeLine(0, t, today, &out);
  EXPECT_EQ(out, std::string(77, 'a') + "<NA");
  wrapped.MergeLine(1, t, today, &out);
  EXPECT_EQ(out, "ME>");
  wrapped.MergeLine(2, t, today, &out);
  // Here the code was left whole by the wrap, so NAME is filled.
  EXPECT_EQ(out, std::string(70, 'b') + " SMITH");
  wrapped.MergeLine(3, t, today, &out);
  EXPECT_EQ(out, "end");
  // Empty text gives a template with no lines.
  EXPECT_TRUE(LetterTemplate("", t.fields()).empty());
}

// The cases show the options. Option 1 takes members due by today, 10001 and 10006. Option 2 also
// takes 10002, due 30 days on but not 31. Both pass over zero dues (10004) and a blank next date
// (10005). Option 3 takes every member.
TEST_F(LetterTest, DuesOptionBoundariesAndEmptyLetters) {
  // Today is 12/12/26: +30 is 01/11/27, +31 01/12/27.
  const struct {
    const char* member;
    const char* dues;
    const char* next;
  } members[] = {{"10001", "10", "12/12/26"}, {"10002", "10", "01/11/27"},
                 {"10003", "10", "01/12/27"}, {"10004", "0", "12/01/26"},
                 {"10005", "10", ""},         {"10006", "10", "11/30/26"}};
  std::vector<Fields> rows;
  for (const auto& m : members) {
    rows.push_back(
        {{"MEMBER", m.member}, {"DUES", m.dues}, {"NEXTDATE", m.next}, {"TYPE", "REGULAR"}});
  }
  AddMembers(rows);
  // A one-line letter, so each member's page is easy to see: CR LF, the line, then a form feed.
  WriteLetter("DUES", "Member <MEMBER>\r\n");
  const struct {
    int option;
    std::string output;
  } cases[] = {
      {1, "\r\nMember 10001\f\r\nMember 10006\f"},
      {2, "\r\nMember 10001\f\r\nMember 10002\f\r\nMember 10006\f"},
      {3,
       "\r\nMember 10001\f\r\nMember 10002\f\r\nMember 10003\f\r\nMember 10004\f"
       "\r\nMember 10005\f\r\nMember 10006\f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    // Removed first, so a file left from the case before cannot pass for this one's output.
    std::filesystem::remove(Path("OUT.TXT"));
    PrintKeys("DUES", c.option, "OUT.TXT");
    // PRNLETT needs the member tables open, and they are closed after each run so the next case
    // opens them afresh.
    ASSERT_TRUE(OpenMembersForReport(s()));
    std::string name;
    PRNLETT(s(), &name);
    s().areas().CloseAll();
    EXPECT_EQ(Slurp("OUT.TXT"), c.output);
  }
  // An empty letter prints nothing, not even a form feed.
  WriteLetter("EMPTY", "");
  std::filesystem::remove(Path("OUT.TXT"));
  PrintKeys("EMPTY", 3, "OUT.TXT");
  ASSERT_TRUE(OpenMembersForReport(s()));
  std::string name;
  PRNLETT(s(), &name);
  s().areas().CloseAll();
  EXPECT_EQ(Slurp("OUT.TXT"), "");
}

// Names with a path or a dot, or one already in use, are refused and the prompt asks again; output
// that names a letter file is refused too.
TEST_F(LetterTest, NamesOutsideTheRuleAndLettersAsOutputAreRefused) {
  WriteLetter("DUES", "X\r\n");
  // Create: a path, a dot, a name in use; then a good one.
  keys().AddText("../EVIL");
  keys().AddKeys({key::kEnter, key::kCtrlY});
  keys().AddText("A.B");
  keys().AddKeys({key::kEnter, key::kCtrlY});
  keys().AddText("DUES");
  keys().AddKeys({key::kEnter, key::kCtrlY});
  // Letters, digits and an underscore make a name that is taken.
  keys().AddText("NEW_1");
  keys().AddKeys({key::kEnter, key::kEsc});
  std::string name;
  MAKLETT(s(), &name);
  EXPECT_EQ(name, "NEW_1");
  EXPECT_EQ(Letter("DUES"), "X\r\n");
  // Checks that "../EVIL" never escaped LET into the test directory.
  EXPECT_FALSE(std::filesystem::exists(Path("EVIL.LET")));
  EXPECT_FALSE(std::filesystem::exists(Path("LET/A.B.LET")));
  EXPECT_TRUE(std::filesystem::exists(Path("LET/NEW_1.LET")));

  // Print to a letter's own name: refused, the prompt stays; Esc ends.
  AddMembers({Smith("10001")});
  keys().AddKey(key::kCtrlY);
  keys().AddText("DUES");
  keys().AddKeys({key::kEnter, key::kEnter, 'N', 'N', 'N', key::kEnter, 'N', key::kCtrlY});
  // The output file is the letter's own file, which must be refused rather than printed over.
  keys().AddText("LET/DUES.LET");
  keys().AddKeys({key::kEnter, key::kEsc});
  ASSERT_TRUE(OpenMembersForReport(s()));
  PRNLETT(s(), &name);
  // The letter is byte for byte as before the refused print.
  EXPECT_EQ(Letter("DUES"), "X\r\n");
}

TEST_F(LetterTest, SavesKeepTheOldLetterUnlessTheNewOneIsWhollyWritten) {
  // 17,992 bytes, just under the limit, so the 16 characters typed below push it over (18,008).
  const std::string old = std::string(17990, 'x') + "\r\n";
  WriteLetter("DUES", old);
  // Preset, so the first Enter takes DUES without typing its name.
  std::string name = "DUES";
  // Esc after typing: byte for byte as before.
  keys().AddKeys({key::kEnter, 'a', 'b', key::kEsc});
  MODLETT(s(), &name);
  EXPECT_EQ(Letter("DUES"), old);

  // Over 18,000 bytes: not saved, the editor stays open; then Esc.
  std::string said;
  // Key 900 copies row 24 while the refusal waits; the time-out key after it ends that wait.
  OnKey(900, [&] { said = Row(24); });
  keys().AddKey(key::kEnter);
  keys().AddText("0123456789ABCDEF");
  keys().AddKeys({key::kCtrlW, 900, HeadlessBackend::kTimeOut, key::kEsc});
  MODLETT(s(), &name);
  EXPECT_EQ(Letter("DUES"), old);
  EXPECT_NE(said.find("File Size is Limited to 18,000 bytes!"), std::string::npos);

  // A write that fails (no file can be opened): the old letter stays, the
  // editor stays open with the text, and a later Ctrl-W saves it.
  rlimit saved_limit{};
  getrlimit(RLIMIT_NOFILE, &saved_limit);
  // Key 901 drops the soft limit on open files to zero, so the save cannot open any file to write.
  OnKey(901, [&] {
    rlimit none = saved_limit;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_NOFILE, &none);
  });
  // Key 902 gives the limit back before reading row 24, so the second Ctrl-W can write.
  OnKey(902, [&] {
    setrlimit(RLIMIT_NOFILE, &saved_limit);
    said = Row(24);
  });
  WriteLetter("DUES", "OLD\r\n");
  // Ctrl-PgDn goes to the end of the text, so the 'N' lands after "OLD\r\n". The first Ctrl-W
  // fails under the zero limit. The second saves the text still held in the editor.
  keys().AddKeys({key::kEnter, key::kCtrlPgDn, 'N', 901, key::kCtrlW, 902,
                  HeadlessBackend::kTimeOut, key::kCtrlW});
  MODLETT(s(), &name);
  EXPECT_NE(said.find("Could not save DUES.LET"), std::string::npos);
  // Only the later save wrote the file, and it holds the whole edited text.
  EXPECT_EQ(Letter("DUES"), "OLD\r\nN");
}

TEST_F(LetterTest, LettersOverTheLimitAreNeitherEditedNorPrinted) {
  // One byte over the 18,000-byte limit.
  WriteLetter("BIG", std::string(18001, 'x'));
  std::string said;
  OnKey(900, [&] { said = Row(24); });
  std::string name = "BIG";
  // Enter picks BIG and 900 reads the refusal; no key for the editor is needed since it never
  // opens.
  keys().AddKeys({key::kEnter, 900, HeadlessBackend::kTimeOut});
  MODLETT(s(), &name);
  EXPECT_NE(said.find("File Size is Limited to 18,000 bytes!"), std::string::npos);
  // The refused letter keeps every byte.
  EXPECT_EQ(Letter("BIG"), std::string(18001, 'x'));
}

}  // namespace
}  // namespace varn::app::testing
