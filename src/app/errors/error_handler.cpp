#include "app/errors/error_handler.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "app/base/message_row.h"
#include "platform/sys/byte_file.h"
#include "platform/sys/date.h"
#include "platform/sys/files.h"

namespace varn::app {

namespace {

constexpr const char* kPressAnyKey = "Press any key to continue... <BREAK>";

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Ends the program at once, writing why on the screen: the handler cannot
// be trusted to show a box while it is failing itself.
EndProgram EndAtOnce(Session& s, const std::string& why) {
  term::Console& con = s.con();
  SayMessage(s, why);
  con.ShowCursor(true);
  return EndProgram{1, why};
}

// Printer output ends before the box is shown; a failure of the printer now
// must not bring up the printer-error line in the middle of the box.
void PrintingBackToScreen(Session& s) {
  print::Printer& printer = s.out().printer();
  printer.set_fault_handler([](const print::PrinterFault&) { return print::PrinterAnswer::kSkip; });
  printer.Close();
  printer.set_fault_handler(
      [&s](const print::PrinterFault& fault) { return PRINT_ERRO(s, fault); });
  s.out().set_route(print::Route::kScreen);
  s.out().set_console(true);
}

// Appends the log line, then says on row 10 what became of it. A log that
// cannot be written is said to be so, and the box goes on.
void WriteLog(Session& s, const std::string& message) {
  term::Console& con = s.con();
  const bool exists = sys::FileExists(kErrorLog);
  const bool too_large = exists && sys::FileSize(kErrorLog) > kErrorLogLimit;
  sys::ByteFile log;
  if (exists && !too_large) {
    log = sys::ByteFile::Open(kErrorLog, sys::FileAccess::kReadWrite);
    if (log.is_open() && log.Seek(0, sys::SeekFrom::kEnd) < 0) log.Close();
  } else {
    if (too_large) {
      con.Say(10, 3, "VARNERR.TXT too large! Erasing!!!");
      con.Tone(123, 1);
      con.WaitKey(2);
    }
    log = sys::ByteFile::Create(kErrorLog);
  }
  const std::string line = "Date: " + sys::ToMdy(s.Today()) + " Time: " + s.clock().TimeText() +
                           " ** Error: " + message + "\r\n";
  const bool written = log.is_open() && log.Write(line) == line.size() && log.Close();
  if (!written) {
    con.Say(10, 3, "VARNERR.TXT could not be written    ");
  } else if (!too_large) {
    con.Say(10, 3,
            exists ? "Appending Error to File: VARNERR.TXT" : "Creating Error File: VARNERR.TXT");
  }
}

std::string UpperBaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

void WaitForKey(Session& s) {
  s.UseColour("YELLOW");
  s.con().Say(11, 3, kPressAnyKey);
  s.con().keyboard().Clear();
  s.con().WaitKey(60);
}

void ShowBox(Session& s, const std::string& message) {
  term::Console& con = s.con();
  term::SavedRegion saved = con.Save(term::Rect{5, 0, 10, 79});
  PrintingBackToScreen(s);
  s.UseColour("RBLINK");
  con.ClearRect(term::Rect{5, 1, 12, 78});
  con.Frame(term::Rect{5, 1, 12, 78}, term::FrameStyle::kDouble);
  s.UseColour("CYAN");
  con.Say(6, 3, "*** An unrecoverable error has occurred! ***");
  s.UseColour("WHITE");
  con.Say(7, 3, "Consult your programmer or consultant!");
  con.Say(8, 3, "When reporting errors, be sure to include all the following information:");
  s.UseColour("WBLINK");
  con.Say(9, 3, ("Error: " + message).substr(0, 74));
  for (double hz : {2880.0, 1440.0, 3220.0, 4110.0}) con.Tone(hz, 0.5);
  WriteLog(s, message);
  WaitForKey(s);
  auto page = ExplanationPage(message);
  if (!page.empty()) {
    s.UseColour("MBLINK");
    con.Frame(term::Rect{5, 1, 12, 78}, term::FrameStyle::kDouble);
    s.UseColour("WHITE");
    con.ClearRect(term::Rect{6, 2, 11, 77});
    for (const auto& [row, line] : page) con.Say(row, 2, line);
    WaitForKey(s);
  }
  con.ShowCursor(true);
  con.Restore(saved);
}

}  // namespace

std::string ErrorMessage(const ProcStack::Frame& where, const sys::RunError& error) {
  std::string message =
      "Proc " + where.name + " line " + std::to_string(where.line) + ", " + error.description();
  if (error.kind() == sys::ErrorKind::kUndefined) {
    message += " " + error.subject();
  } else if (error.kind() == sys::ErrorKind::kOpen) {
    message += " " + error.subject() + " (" + std::to_string(error.os_error()) + ")";
  } else if (error.kind() == sys::ErrorKind::kDatabase) {
    // The engine names the file it failed on, as a path; the operator knows
    // it by its name. Other subjects (a work area's number) are not files.
    const std::string& subject = error.subject();
    if (subject.find_first_of("/.") != std::string::npos) {
      message.append(" ").append(UpperBaseName(subject));
    }
    if (error.os_error() != 0) {
      message.append(" (").append(std::to_string(error.os_error())).append(")");
    }
  }
  return message;
}

std::vector<std::pair<int, std::string>> ExplanationPage(std::string_view message) {
  std::string lower = Lower(message);
  if (lower.find("undefined ident") != std::string::npos) {
    return {{6, "This error is generally caused by:"},
            {7, " * 1. Installing an updated VARN module and NOT running the VARN Update &"},
            {8, "      Conversion program against ALL the modules."},
            {9, "   2. The removal of a key field with the Modify Database option."},
            {10, "   3. Bad Index (Reindex)"}};
  }
  if (lower.find("open") != std::string::npos) {
    return {{6, "This error is generally caused by:"},
            {7, " * 1. Not enough files open in your CONFIG.SYS file.."},
            {8, "      Increase them to 99,   ie:  FILES=99"},
            {9, " * 2. Missing a database or configuration file."},
            {10, " * 3. Sharing violation on a network (being used exclusively)."}};
  }
  if (lower.find("memory") != std::string::npos) {
    return {{6, "This error is generally caused by not enough free memory due to:"},
            {7, " * 1. Too many TSRs (memory resident programs)."},
            {8, "   2. Corrupted Index (Reindex)."}};
  }
  if (lower.find("index") != std::string::npos) {
    return {{8, "Probably a bad index... Reindex..."}};
  }
  return {};
}

void SHOW_ERR(Session& s, const std::string& message) {
  {
    // Named while the box waits, so help asked there files under it; left
    // before the unwinding so it is not taken for where an error arose.
    VARN_PROC(s, "SHOW_ERR");
    try {
      ShowBox(s, message);
    } catch (const sys::RunError&) {
      throw EndAtOnce(s, "multiple errors");
    } catch (const std::bad_alloc&) {
      throw EndAtOnce(s, "out of memory");
    }
  }
  throw UnwindToRecovery{};
}

void HandleRunError(Session& s, const sys::RunError& error) {
  ProcStack::Frame where = s.procs().TakeErrorFrame();
  if (error.kind() == sys::ErrorKind::kAbandoned) {
    // The operator chose this: no fault to report, only what was not done.
    // The engine wrote nothing of the operation.
    term::Console& con = s.con();
    SayMessageIn(
        s, "RBLINK",
        "Gave up waiting for " + UpperBaseName(error.subject()) + "; the change was not saved!");
    con.keyboard().Clear();
    con.WaitKey(3);
    throw UnwindToRecovery{};
  }
  SHOW_ERR(s, ErrorMessage(where, error));
}

EndProgram OutOfMemory(Session& s) { return EndAtOnce(s, "out of memory"); }

void InstallErrorHandlers(Session& s) {
  s.expr_context().zero_divide = [](std::string_view operation, double dividend) {
    return operation.find('%') != std::string_view::npos || operation == "MOD" ? dividend : 0.0;
  };
  s.out().printer().set_fault_handler(
      [&s](const print::PrinterFault& fault) { return PRINT_ERRO(s, fault); });
}

}  // namespace varn::app
