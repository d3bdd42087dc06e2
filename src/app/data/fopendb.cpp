// The five tables of the member screens, their indexes and the
// member-to-notes relation.
#include <string>
#include <vector>

#include "app/data/open.h"
#include "app/shell/settings.h"
#include "platform/sys/files.h"

namespace varn::app {

bool OpenFailedMessage(Session& s, std::string_view table_file) {
  term::Console& con = s.con();
  s.UseColour("RBLINK");
  con.ClearRect(term::Rect{24, 0, 24, 79});
  con.Say(24, 5, "Sorry, but I could not open the database:  " + std::string(table_file) + "!");
  s.UseColour("WHITE");
  con.Tone(2323, 1);
  con.Tone(4323, 1);
  con.Tone(3323, 1);
  con.Tone(1323, 1);
  con.Tone(2323, 3);
  con.keyboard().Clear();
  con.WaitKey(3);
  return false;
}

namespace {

// Opens a table shared in `area` with its index list (order 1 controlling,
// on the first record of that order).
bool OpenWithIndexes(Session& s, int area, const std::string& table,
                     const std::vector<std::string>& indexes) {
  s.areas().Select(area);
  if (!USE_NET(s, table)) return false;
  s.areas().OpenIndexes(indexes);
  return true;
}

}  // namespace

bool FOPENDB(Session& s) {
  VARN_PROC(s, "FOPENDB");
  const std::string dir = DataDir(s);
  table::WorkAreas& areas = s.areas();

  if (!OpenWithIndexes(s, 5, dir + "MINVOICE", {dir + "MINVOICE", dir + "MINVMEMB"})) {
    return OpenFailedMessage(s, "MINVOICE.DBF");
  }

  // The customer table belongs to a companion data set and may be absent.
  std::string cusloc = s.Text("D_CUSLOC");
  std::erase(cusloc, ' ');
  s.SetFlag("D_CUSTOMER",
            OpenWithIndexes(s, 4, cusloc + "CUSTOMER",
                            {cusloc + "customer", cusloc + "custname", cusloc + "custship",
                             cusloc + "custphon", cusloc + "custzip"}));

  // A payments table without its first index would be browsed unordered and
  // sought in vain: refuse it, but leave it open for the caller to see.
  areas.Select(3);
  if (!USE_NET(s, dir + "payments") || !sys::FileExists(dir + "payments.ntx")) {
    return OpenFailedMessage(s, "PAYMENTS.DBF");
  }
  areas.OpenIndexes({dir + "payments", dir + "paymemb"});

  areas.Select(2);
  if (!USE_NET(s, dir + "MEMBMEMO") || !sys::FileExists(dir + "membmemo.ntx")) {
    return OpenFailedMessage(s, "MEMBMEMO.DBF");
  }
  areas.OpenIndexes({dir + "membmemo"});

  if (!OpenWithIndexes(s, 1, dir + "members.dbf",
                       {dir + "MEMBERS", dir + "MEMBNAME", dir + "MEMB1ST", dir + "MEMBPHON",
                        dir + "MEMBZIP", dir + "MEMBGRP"})) {
    return OpenFailedMessage(s, "MEMBERS.DBF");
  }
  areas.Select(1);
  areas.ClearRelations();
  areas.SetRelation(2, "MEMBER");
  return true;
}

}  // namespace varn::app
