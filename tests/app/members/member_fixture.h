// Member tables in the scratch directory, opened the way the member screen
// finds them.
#ifndef VARN_TESTS_APP_MEMBERS_MEMBER_FIXTURE_H_
#define VARN_TESTS_APP_MEMBERS_MEMBER_FIXTURE_H_

#include <map>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/base/area_names.h"
#include "app/base/settings.h"
#include "app/data/table_layouts.h"
#include "app/records/table_rows.h"
#include "platform/term/keys.h"

namespace varn::app::testing {

inline const std::vector<table::FieldDef>& MemberFields() { return MembersFields(); }

/// The member indexes, in opening order, as the program names them.
inline const IndexGroup& MemberIndexGroup() { return IndexGroups().front(); }
inline const std::vector<std::string>& MemberIndexFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> names;
    for (const IndexFile& f : MemberIndexGroup().files) names.emplace_back(f.file);
    return names;
  }();
  return files;
}

/// Field name -> value text ("T"/"F" for logicals, YYYYMMDD for dates).
using MemberRow = std::map<std::string, std::string>;

class MemberTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SetDefaultSettings(s());
    COLORSET(s(), false);
    table::WorkArea::Create("MEMBERS.DBF", MemberFields(), s().Today());
    OpenMembers(s());
  }

  /// Opens the member table with its six indexes in area 1 (order 1).
  static void OpenMembers(Session& session) {
    table::WorkAreas& areas = session.areas();
    areas.Select(WorkAreaNo::kMembers);
    ASSERT_TRUE(areas.Use("MEMBERS", table::OpenOptions{}));
    static const std::vector<std::string> keys = [] {
      std::vector<std::string> texts;
      for (const IndexFile& f : MemberIndexGroup().files) texts.emplace_back(f.key);
      return texts;
    }();
    if (!sys_exists("MEMBERS.NTX")) areas.BuildIndexes(MemberIndexFiles(), keys);
    areas.OpenIndexes(MemberIndexFiles());
    areas.Current().GoTop();
  }
  static bool sys_exists(const char* name) { return std::filesystem::exists(name); }

  /// Appends a member to the table of area 1 in `session` (default: ours).
  void AddRow(const MemberRow& row) { AddRowIn(s(), row); }
  static void AddRowIn(Session& session, const MemberRow& row) {
    session.areas().Select(WorkAreaNo::kMembers);
    table::WorkArea& t = session.areas().Current();
    t.AppendBlank();
    t.PutLogical(t.FieldIndex("ACTIVE"), true);
    for (const auto& [name, text] : row) {
      const int f = t.FieldIndex(name);
      ASSERT_GE(f, 0) << name;
      t.PutRaw(f, Raw(t.fields()[f], text));
    }
    t.Unlock();
  }
  static std::string Raw(const table::FieldInfo& f, const std::string& text) {
    if (f.type == 'N') return table::FormatNumber(std::stod(text), f.len, f.dec);
    std::string raw = text;
    raw.resize(f.len, ' ');
    return raw;
  }

  table::WorkArea& Members() { return *s().areas().Area(WorkAreaNo::kMembers); }
  /// Trimmed text of a field of the current member.
  std::string Field(const char* name) {
    const std::string v = Members().GetString(Members().FieldIndex(name));
    return v.substr(0, v.find_last_not_of(' ') + 1);
  }
};

}  // namespace varn::app::testing

#endif  // VARN_TESTS_APP_MEMBERS_MEMBER_FIXTURE_H_
