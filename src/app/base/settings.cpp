/*
 * Holds the menu item tables and colour variable names, declares the start-up globals, builds
 * data-directory file names, saves and loads memory-variable files, and fills the 18 colour
 * variables. COLORSET takes the first record of COLORSET.DAT from the colours work area when that
 * file exists and opens, reading field "X" + name for each colour name. Otherwise it picks each
 * variable from the built-in sets by D_INTEN and the monochrome choice. Once it has tried the
 * colours area, it leaves the members area selected on every path, the throwing one included.
 */
#include "app/base/settings.h"

#include <algorithm>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "platform/sys/files.h"
#include "platform/sys/path.h"
#include "platform/table/mem_file.h"

namespace varn::app {

const std::array<const char*, 18> kArrMisc = {
    "APPEND FROM      ", "BROWSE DATABASES ", "COPY (.DBF) TO   ", "CREATE DATABASE  ",
    "DELETE RECORDS   ", "ERASE FILE       ", "EXIT TO DOS      ", "INDEX A DATABASE ",
    "LIST FIELDS      ", "PACK DATABASE    ", "MODIFY DATABASE  ", "RECALL RECORDS   ",
    "RETURN TO MENU   ", "RUN (DOS COMMAND)", "SIMPLE EDITOR    ", "SORT DATABASE    ",
    "TYPE (PRINT) FILE", "ZAP DATABASE     "};

const std::array<const char*, 33> kArrCon = {
    "Association Name    ", "Association Address ", "Association Phone   ", "Last Member Number  ",
    "Next Due Date       ", "Default Type        ", "Default Group       ", "Default Class Code  ",
    "Customer Location   ", "Current Directory   ", "Form Letter Location", "Payment Port        ",
    "Payment Copies      ", "Auto Print Payments ", "Balance On Receipt  ", "Default Pay Comment ",
    "Statement Port      ", "Statement Copies    ", "Default Stmt Comment", "Invoice Port        ",
    "Invoice Copies      ", "Auto Print Invoice  ", "Default Invc Comment", "Labels Port         ",
    "Auto Print Labels   ", "Report Printer Type ", "Report Printer Port ", "Visual Indexing     ",
    "Auto Daily Indexing ", "Payment Title       ", "Invoice Title       ", "Color               ",
    "High Intensity      "};

// The order matters: COLORSET pairs kColourNames[i] with kColourSets[i], and with field "X" +
// kColourNames[i] of COLORSET.DAT.
const std::array<const char*, 18> kColourNames = {
    "INVERSE", "BINVERSE", "BINVERSE2", "INVERSE1", "INVERSE2", "YELLOW",
    "CYAN",    "RED",      "BLUE",      "WHITE",    "RBLINK",   "WBLINK",
    "MBLINK",  "GBLINK",   "YBLINK",    "CBLINK",   "GREEN",    "MAGENTA"};

namespace {

// The three colour sets, in the order of kColourNames: bright, normal, and
// the monochrome standard/enhanced pair.
struct ColourRow {
  // Used when D_INTEN is true and the monochrome set is not in force.
  const char* bright;
  // Used when D_INTEN is false and the monochrome set is not in force.
  const char* normal;
  // Used whenever monochrome is asked for or the console reports no colour display, whatever
  // D_INTEN says.
  const char* mono;
};
// The row count must stay equal to kColourNames.size(), because COLORSET indexes this array with
// the same i it uses for the names.
constexpr ColourRow kColourSets[18] = {
    {"W+/R,n/w,n/w,,n/w", "W/R,n/w,n/w,,n/w", "N/W,N/W"},
    {"W+*/R,n/w,n/w,,n/w", "W*/R,n/w,n/w,,n/w", "N*/W,N/W"},
    {"W+*/B,n/w,n/w,,n/w", "W*/B,n/w,n/w,,n/w", "N*/W,N/W"},
    {"N/R,n/w,n/w,,n/w", "N/R,n/w,n/w,,n/w", "N/W,N/W"},
    {"W+/B,n/w,n/w,,n/w", "W/B,n/w,n/w,,n/w", "N/W,N/W"},
    {"RG+/n,n/w,n/w,,n/w", "RG/n,n/w,n/w,,n/w", "W/N,N/W"},
    {"BG+/n,n/w,n/w,,n/w", "BG/n,n/w,n/w,,n/w", "W/N,N/W"},
    {"R+/n,n/W,n/w,,n/w", "R/n,n/W,n/w,,n/w", "W/N,N/W"},
    {"B+/n,n/w,n/w,,n/w", "B/n,n/w,n/w,,n/w", "W/N,N/W"},
    {"W+/n,n/w,n/w,,n/w", "W/n,n/w,n/w,,n/w", "W/N,N/W"},
    {"R+*/n,n/w,n/w,,n/w", "R*/n,n/w,n/w,,n/w", "W*/N,N/W"},
    {"W+*/n,n/w,n/w,,n/w", "W*/n,n/w,n/w,,n/w", "W*/N,N/W"},
    {"BR+*/n,n/w,n/w,,n/w", "BR*/n,n/w,n/w,,n/w", "W*/N,N/W"},
    {"G+*/n,n/w,n/w,,n/w", "G*/n,n/w,n/w,,n/w", "W*/N,N/W"},
    {"RG+*/n,n/w,n/w,,n/w", "RG*/n,n/w,n/w,,n/w", "W*/N,N/W"},
    {"BG+*/n,n/w,n/w,,n/w", "BG*/n,n/w,n/w,,n/w", "W*/N,N/W"},
    {"G+/n,n/w,n/w,,n/w", "G/n,n/w,n/w,,n/w", "W/N,N/W"},
    {"BR+/n,n/w,n/w,,n/w", "BR/n,n/w,n/w,,n/w", "W/N,N/W"},
};

// Globals declared at start that hold logical false until assigned.
constexpr const char* kWorkGlobals[] = {
    "NUMLINES", "DA_START", "DA_END", "KEYSTROKE", "ARRTEMP", "ARRTEMP1", "ARRTEMP2",
    "ARRTEMP3", "ARRTEMP4", "NUM",    "X",         "RC",      "TEMP",     "XTEMP",
    "CC",       "H",        "OPT1",   "TDATE",     "TDATE1",  "XNAME",    "GET_DATA"};

}  // namespace

// Until COLORSET runs, the colour variables hold logical false rather than colour text.
void PUBLIC(Session& s) {
  for (const char* name : kColourNames) s.SetFlag(name, false);
  for (const char* name : kWorkGlobals) s.SetFlag(name, false);
  SayMessage(s, "Loading arrays and checking databases & indexes...");
  var::THEUSER.Set(s, "");
  var::P_EXCLUDE.Set(s, "#");
}

std::string DataDir(Session& s) {
  std::string dir = var::D_DBLOC(s);
  dir.erase(std::remove(dir.begin(), dir.end(), ' '), dir.end());
  return dir;
}

std::string DataSettingsFile(Session& s) { return DataDir(s) + "varnmem.cfg"; }

// Both file helpers pass the DOS-style name through sys::ResolveDosPath before the memory-file
// call, so callers pass names as the settings hold them.
void SaveVars(Session& s, const std::string& file, std::string_view pattern) {
  table::SaveMemFile(s.vars(), sys::ResolveDosPath(file), pattern);
}

void LoadVars(Session& s, const std::string& file) {
  table::LoadMemFile(s.vars(), sys::ResolveDosPath(file));
}

void COLORSET(Session& s, bool monochrome) {
  VARN_PROC(s, "COLORSET");
  // The name is relative, so only the current directory is looked in. When the file exists but Use
  // fails, the members area is selected again and the built-in sets are used.
  if (sys::FileExists("COLORSET.DAT")) {
    table::WorkAreas& areas = s.areas();
    areas.Select(WorkAreaNo::kColours);
    if (areas.Use("COLORSET.DAT", table::OpenOptions{})) {
      table::WorkArea& t = areas.Current();
      // Only the first record is read.
      t.GoTop();
      for (const char* name : kColourNames) {
        std::string field = std::string("X") + name;
        int i = t.FieldIndex(field);
        // Variables set from earlier fields keep the file's values. The table is closed and the
        // members area selected before the throw, so the error does not leave the colours area
        // current.
        if (i < 0) {
          areas.Close();
          areas.Select(WorkAreaNo::kMembers);
          throw sys::RunError(sys::ErrorKind::kUndefined, "undefined identifier", field, field);
        }
        std::string value = t.GetString(i);
        // Strips trailing blanks. An all-blank field gives npos + 1 == 0, so the variable becomes
        // the empty string.
        value.erase(value.find_last_not_of(' ') + 1);
        s.SetText(name, value);
      }
      areas.Close();
      areas.Select(WorkAreaNo::kMembers);
      return;
    }
    areas.Select(WorkAreaNo::kMembers);
  }
  bool bright = var::D_INTEN(s);
  // A monochrome display gets the set drawn for it, whatever was asked.
  const bool mono = monochrome || !s.con().colour_display();
  for (size_t i = 0; i < kColourNames.size(); ++i) {
    const ColourRow& row = kColourSets[i];
    s.SetText(kColourNames[i], mono ? row.mono : bright ? row.bright : row.normal);
  }
}

// Four or more words force monochrome. For example, D_COLOR true with 3 words gives colour, and
// the same with 4 words gives monochrome.
void StartUpColours(Session& s, size_t word_count) {
  COLORSET(s, !var::D_COLOR(s) || word_count >= 4);
}

}  // namespace varn::app
