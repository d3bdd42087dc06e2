// The table engine killed at random moments: the worker and the checker that
// bench/crash/kill_engine.py drives (run by hand, not part of the tests).
//
//   crash_engine init DIR        a table T (six C keys, a memo) of 200 records
//                                with its six indexes
//   crash_engine run DIR SEED [small]
//                                appends, key changes, memo rewrites, index
//                                builds and packs in random order until
//                                killed; with "small" only the first three
//                                (builds and packs take most of the time, so
//                                random kills would otherwise hardly ever
//                                meet the short changes)
//   crash_engine check DIR       what the next start does (finish or drop a
//                                swap cut short, repair the marked table),
//                                then checks; prints one line, exit 1 when
//                                inconsistent
//
// Every record is named; its six keys and its memo are made from the name, so
// each one can be checked against its record. The worker keeps a journal
// (JOURNAL.TXT): a line "? OP NAME" before each change and "OP NAME" once it
// is complete. The checker replays the journal: the live records must be
// exactly those the complete changes leave, with the change in flight either
// done or not (a pack changes no live record). Each record's key must be in
// every index exactly once, each index must pass the engine's structure
// check, and each memo must belong to its record.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/expr/expression.h"
#include "platform/sys/clock.h"
#include "platform/sys/date.h"
#include "platform/sys/error.h"
#include "platform/table/file_swap.h"
#include "platform/table/ntx/cursor.h"
#include "platform/table/ntx/index.h"
#include "platform/table/repair_marks.h"
#include "platform/table/work_areas.h"

namespace {

using varn::table::OpenOptions;
using varn::table::RepairMarks;
using varn::table::WorkArea;
using varn::table::WorkAreas;

constexpr int kKeys = 6;
const int32_t kToday = varn::sys::DayNumber(2026, 12, 13);

std::string Key(int i, const std::string& name) {
  std::string v = name;
  if (i % 2) v = std::string(v.rbegin(), v.rend());
  return std::to_string(i) + v;
}

void Fill(WorkArea& t, const std::string& name, const std::string& memo_tail = "") {
  for (int i = 0; i < kKeys; ++i) t.PutString(i, Key(i, name));
  t.PutMemo(kKeys, "note of " + name + memo_tail);
}

std::string NameOf(WorkArea& t) {
  std::string name = t.GetString(0).substr(1);
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

struct Station {
  varn::sys::FixedClock clock{kToday, 0};
  varn::expr::VariableStore vars;
  varn::expr::Context context;
  WorkAreas areas{clock, context};
  std::string dir;

  explicit Station(std::string d) : dir(std::move(d)) { context.variables = &vars; }
  std::string Table() const { return dir + "/T"; }
  std::vector<std::string> Indexes() const {
    std::vector<std::string> out;
    for (int i = 0; i < kKeys; ++i) out.push_back(dir + "/I" + std::to_string(i));
    return out;
  }
  static std::vector<std::string> KeyTexts() {
    std::vector<std::string> out;
    for (int i = 0; i < kKeys; ++i) out.push_back("K" + std::to_string(i));
    return out;
  }
  bool Open(bool exclusive, bool indexes = true) {
    OpenOptions o;
    o.exclusive = exclusive;
    if (!areas.Use(Table(), o)) return false;
    if (indexes) areas.OpenIndexes(Indexes());
    return true;
  }
};

// The journal: appended with one write per line, outside the engine's write
// points (it is the harness's own record, not data under test).
class Journal {
 public:
  explicit Journal(const std::string& path)
      : fd_(open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) {}
  ~Journal() { close(fd_); }
  void Line(const std::string& text) {
    std::string line = text + "\n";
    if (write(fd_, line.data(), line.size()) != ssize_t(line.size())) std::perror("journal");
  }

 private:
  int fd_;
};

int Init(const std::string& dir) {
  std::vector<varn::table::FieldDef> fields;
  for (int i = 0; i < kKeys; ++i) fields.push_back({"K" + std::to_string(i), 'C', 16, 0});
  fields.push_back({"NOTE", 'M', 10, 0});
  Station s(dir);
  WorkArea::Create(s.Table(), fields, kToday);
  if (!s.Open(true, false)) return 1;
  WorkArea& t = s.areas.Current();
  Journal journal(dir + "/JOURNAL.TXT");
  for (int r = 1; r <= 200; ++r) {
    t.AppendBlank();
    Fill(t, "I" + std::to_string(r));
    journal.Line("A I" + std::to_string(r));
  }
  t.Commit();
  s.areas.BuildIndexes(s.Indexes(), Station::KeyTexts());
  s.areas.Close();
  return 0;
}

// Names of the live records, in record order.
std::vector<std::pair<uint32_t, std::string>> LiveRecords(WorkArea& t) {
  std::vector<std::pair<uint32_t, std::string>> out;
  for (uint32_t n = 1, count = t.RecCount(); n <= count; ++n) {
    t.Goto(n);
    if (!t.Deleted()) out.emplace_back(n, NameOf(t));
  }
  return out;
}

int Run(const std::string& dir, unsigned seed, bool small) {
  Station s(dir);
  Journal journal(dir + "/JOURNAL.TXT");
  std::mt19937 rng(seed);
  const std::string tag = "P" + std::to_string(getpid()) + "-";
  if (!s.Open(false)) return 1;
  for (uint64_t i = 0;; ++i) {
    const int pick = int(rng() % (small ? 80 : 100));
    WorkArea& t = s.areas.Current();
    if (pick < 40) {
      const std::string name = tag + std::to_string(i);
      journal.Line("? A " + name);
      t.AppendBlank();
      Fill(t, name);
      t.Unlock();
      journal.Line("A " + name);
    } else if (pick < 80) {
      const uint32_t count = t.RecCount();
      if (count == 0) continue;
      t.Goto(1 + rng() % count);
      if (t.Deleted()) continue;
      const std::string old_name = NameOf(t);
      const bool memo_only = pick >= 65;
      const std::string name = memo_only ? old_name : tag + std::to_string(i);
      journal.Line((memo_only ? "? M " : "? C ") + old_name + " " + name);
      if (!t.LockRecord()) return 1;
      if (memo_only)
        t.PutMemo(kKeys, "note of " + name + "!");
      else
        Fill(t, name);
      t.Unlock();
      journal.Line((memo_only ? "M " : "C ") + old_name + " " + name);
    } else if (pick < 90) {
      journal.Line("? B");
      s.areas.BuildIndexes(s.Indexes(), Station::KeyTexts());
      journal.Line("B");
    } else {
      s.areas.Close();
      if (!s.Open(true)) return 1;
      WorkArea& x = s.areas.Current();
      auto live = LiveRecords(x);
      for (int d = 0; d < 3 && !live.empty(); ++d) {
        auto& [n, name] = live[rng() % live.size()];
        x.Goto(n);
        if (x.Deleted()) continue;
        journal.Line("? D " + name);
        x.Delete();
        x.Commit();
        journal.Line("D " + name);
      }
      journal.Line("? P");
      x.Pack();
      journal.Line("P");
      s.areas.Close();
      if (!s.Open(false)) return 1;
    }
  }
}

// Replays the journal: the live names after every complete change, and the
// change in flight, if any ("" when the last line completes its change).
std::set<std::string> Replay(const std::string& dir, std::string* in_flight) {
  std::ifstream in(dir + "/JOURNAL.TXT");
  std::set<std::string> live;
  std::string line;
  in_flight->clear();
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string op, a, b;
    words >> op;
    if (op == "?") {
      *in_flight = line.substr(2);
      continue;
    }
    in_flight->clear();
    words >> a >> b;
    if (op == "A") live.insert(a);
    if (op == "C") {
      live.erase(a);
      live.insert(b);
    }
    if (op == "D") live.erase(a);
  }
  return live;
}

// The live names with the change in flight done.
std::set<std::string> WithDone(std::set<std::string> live, const std::string& change) {
  std::istringstream words(change);
  std::string op, a, b;
  words >> op >> a >> b;
  if (op == "A") live.insert(a);
  if (op == "C") {
    live.erase(a);
    live.insert(b);
  }
  if (op == "D") live.erase(a);
  return live;
}

// What the next start does for the table.
void Recover(Station& s) {
  varn::table::SettleSwaps(s.dir);
  auto marks = RepairMarks::Open(s.dir);
  for (const RepairMarks::Mark& m : marks->Abandoned()) {
    if (!s.Open(true, false)) throw varn::sys::RunError(varn::sys::ErrorKind::kOpen, "busy");
    if (m.detail == "append") s.areas.Current().TakeOutBlankLast();
    s.areas.BuildIndexes(s.Indexes(), Station::KeyTexts());
    s.areas.Close();
    marks->Clear(m);
  }
}

std::string Check(Station& s, std::string* scenario, int* repaired) {
  std::string in_flight;
  const std::set<std::string> before = Replay(s.dir, &in_flight);
  *scenario = in_flight.empty() ? "between changes" : in_flight.substr(0, 1);
  {
    auto marks = RepairMarks::Open(s.dir);
    *repaired = int(marks->Abandoned().size());
  }
  Recover(s);
  if (!s.Open(true, false)) return "table busy";
  WorkArea& t = s.areas.Current();
  std::map<std::string, int> seen;
  std::vector<std::multimap<std::string, uint32_t>> want(kKeys);
  const uint32_t count = t.RecCount();
  for (uint32_t n = 1; n <= count; ++n) {
    t.Goto(n);
    const std::string name = NameOf(t);
    if (name.empty()) return "blank record " + std::to_string(n);
    for (int i = 0; i < kKeys; ++i) {
      std::string k = t.GetString(i);
      k.erase(k.find_last_not_of(' ') + 1);
      if (k != Key(i, name)) return "record " + name + " has a mixed key";
      want[i].emplace(t.GetString(i), n);
    }
    const std::string memo = t.GetMemo(kKeys);
    if (memo != "note of " + name && memo != "note of " + name + "!")
      return "record " + name + " shows the memo '" + memo + "'";
    if (!t.Deleted()) ++seen[name];
  }
  s.areas.Close();
  std::set<std::string> live;
  for (const auto& [name, times] : seen) {
    if (times > 1) return "record " + name + " doubled";
    live.insert(name);
  }
  if (live != before && live != WithDone(before, in_flight)) {
    int lost = 0, extra = 0;
    for (const std::string& n : before) lost += !live.count(n);
    for (const std::string& n : live) extra += !before.count(n);
    return "live records differ from the journal: " + std::to_string(lost) + " missing, " +
           std::to_string(extra) + " unexpected";
  }
  for (int i = 0; i < kKeys; ++i) {
    auto index = varn::ntx::Index::Open(s.Indexes()[i] + ".NTX");
    if (!index) return "index busy";
    std::string fault = index->TEST_CheckStructure();
    if (!fault.empty()) return "I" + std::to_string(i) + ": " + fault;
    std::multimap<std::string, uint32_t> got;
    varn::ntx::Cursor c(*index);
    for (bool ok = c.First(); ok; ok = c.Next()) got.emplace(std::string(c.key()), c.recno());
    if (got != want[i])
      return "I" + std::to_string(i) + " holds " + std::to_string(got.size()) + " entries for " +
             std::to_string(want[i].size()) + " records";
  }
  // The journal goes on from what the files now hold.
  Journal journal(s.dir + "/JOURNAL.TXT");
  if (!in_flight.empty()) {
    journal.Line(live == before ? "X" : in_flight);
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: crash_engine init|run|check DIR [SEED]\n");
    return 2;
  }
  const std::string mode = argv[1], dir = argv[2];
  try {
    if (mode == "init") return Init(dir);
    if (mode == "run")
      return Run(dir, argc > 3 ? unsigned(std::stoul(argv[3])) : 1,
                 argc > 4 && std::string(argv[4]) == "small");
    if (mode == "check") {
      Station s(dir);
      std::string scenario;
      int repaired = 0;
      const std::string fault = Check(s, &scenario, &repaired);
      std::printf("%s\t%d\t%s\n", scenario.c_str(), repaired,
                  fault.empty() ? "consistent" : fault.c_str());
      return fault.empty() ? 0 : 1;
    }
  } catch (const varn::sys::RunError& e) {
    std::printf("error\t0\t%s %s %s\n", e.description().c_str(), e.subject().c_str(),
                e.os_error() ? std::strerror(e.os_error()) : "");
    return 1;
  }
  return 2;
}
