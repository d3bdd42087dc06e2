// The member-screen tables for tests of what the screen does for a member:
// MEMBERS (1), MEMBMEMO (2), PAYMENTS (3) and MINVOICE (5), opened shared
// with their indexes and the member-to-notes relation, as the member screen
// has them; and the printer files read back page by page.
#ifndef VARN_TESTS_APP_MEMBERS_MEMBER_TABLES_H_
#define VARN_TESTS_APP_MEMBERS_MEMBER_TABLES_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/app_fixture.h"
#include "app/base/session.h"
#include "app/base/settings.h"
#include "platform/sys/date.h"
#include "platform/table/work_area.h"
#include "platform/ui/insert_mode.h"

namespace varn::app::testing {

using Fields = std::vector<std::pair<std::string, std::string>>;

/// Creates the four tables in the current directory.
void CreateMemberTables(int32_t today);
/// Opens them in a session as the member screen has them; member 1 selected.
void OpenMemberTables(Session& s);
/// Appends a record to the table of `area` with text values converted by
/// field type (N as a number, D as MM/DD/YY, L as T/F); leaves it current.
void AddRecord(Session& s, int area, const Fields& values);
/// The member every printout test starts from.
Fields SmithMember();

/// A printer file split into pages (at form feeds) and lines (at CR LF),
/// trailing blanks dropped.
std::vector<std::vector<std::string>> ReadPages(const std::string& path);

/// An expected page: texts placed at rows and columns.
class PageBuilder {
 public:
  PageBuilder& At(int row, int col, const std::string& text);
  PageBuilder& Centred(int row, const std::string& text) {
    return At(row, (80 - static_cast<int>(text.size())) / 2, text);
  }
  /// The lines, trailing blanks dropped, as many as `rows`.
  std::vector<std::string> Lines(int rows) const;

 private:
  std::map<int, std::string> rows_;
};

class MemberTablesTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SetDefaultSettings(s());
    COLORSET(s(), false);
    CreateMemberTables(s().Today());
    OpenMemberTables(s());
    insert_mode_ = ui::InsertMode();
  }
  // The notes editor and the import switch the program's insert mode on;
  // later tests start from the mode they found.
  void TearDown() override {
    ui::SetInsertMode(insert_mode_);
    AppTest::TearDown();
  }
  double MemberNumber(const char* field) {
    auto& m = *s().areas().Area(1);
    return m.GetNumber(m.FieldIndex(field));
  }
  std::string MemberDate(const char* field) {
    auto& m = *s().areas().Area(1);
    return sys::ToMdy(m.GetDate(m.FieldIndex(field)));
  }

 private:
  bool insert_mode_ = false;
};

}  // namespace varn::app::testing

#endif  // VARN_TESTS_APP_MEMBERS_MEMBER_TABLES_H_
