// The printer: which device it is, where its print head stands, and what
// happens when it fails.
//
// Output is placed the way a line printer is driven: a line is ended with
// CR LF, a page with a form feed (FF, 12), and the head is moved across
// with blanks. The printer row and column count what has been sent since the
// top of the page, so reports can place text "two rows below the current
// row". Rows and columns start at 0.
//
// Until something else is chosen, and again after Close(), the printer is
// LPT1 (see port_route.h for where the ports lead, and in which characters). A port is opened when
// the first byte is printed, so choosing a port sends nothing by itself; a printer file is created
// (emptied) when it is chosen; it receives the program's own bytes (code page 437), as the program
// reads such files back.
//
// A failed write goes to the fault handler, which answers retry (the whole
// operation is sent again, to whatever printer is chosen by then: a handler
// that redirects to a file calls SelectFile and answers retry), skip (the
// operation is dropped; the row and column move on as if it had printed) or
// abandon (a RunError of kind kPrinter is thrown). With no handler set a
// failure abandons, so printed output is never lost without a word.
#ifndef VARN_PLATFORM_PRINT_PRINTER_H_
#define VARN_PLATFORM_PRINT_PRINTER_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/print/printer_device.h"

namespace varn::print {

enum class PrinterAnswer { kRetry, kSkip, kAbandon };
using PrinterFaultHandler = std::function<PrinterAnswer(const PrinterFault&)>;

class Printer {
 public:
  Printer() = default;
  /// Ends the current job quietly; close explicitly to hear about faults.
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  /// Called on every failure, possibly more than once per operation (each
  /// retry that fails again). It may choose another printer.
  void set_fault_handler(PrinterFaultHandler handler) { handler_ = std::move(handler); }

  // --- Choosing the printer. Each choice ends the current job first and puts
  // the head at row 0, column 0.

  /// LPT1, LPT2 or LPT3. REQUIRES: 1 <= port <= 3.
  void SelectPort(int port);
  /// A file named the DOS way, created anew now. False when it cannot be
  /// created; the choice still stands, so printing reports the fault rather
  /// than sending the output to another printer.
  bool SelectFile(std::string_view dos_name);
  /// A name as an operator or a settings file writes it: "LPT1" to "LPT3"
  /// (any case, an optional ":") or "PRN" choose a port; a blank name is
  /// Close(); anything else is SelectFile(name).
  bool SelectByName(std::string_view name);
  /// Ends the current job and returns to LPT1. False when the job reported a
  /// fault (also passed to the handler, with when_closing set).
  bool Close();
  /// "LPT1".."LPT3", or the host path of the printer file.
  std::string selection() const;

  // --- Output at the print head.

  /// Moves the head to (row, col) and prints the text. A row above the
  /// current one starts a new page first (form feed); a column left of the
  /// current one returns the carriage (CR) on the same line. Negative values
  /// count as 0.
  void Place(int row, int col, std::string_view text);
  /// A new line (CR LF), then the text.
  void NewLineThenText(std::string_view text);
  /// The text at the current position. Control codes count as columns too,
  /// as they did on the printers the reports were written for.
  void Text(std::string_view text);
  /// A form feed; the head goes to row 0, column 0.
  void Eject();

  int row() const { return row_; }
  int col() const { return col_; }
  /// Sets the row and column without printing anything.
  void SetPosition(int row, int col);

  // --- Buffering. A long report would otherwise be one write per placed
  // text. While buffered, output collects in memory and goes out in large
  // writes: whenever kBufferBytes have gathered, at Flush() and when the job
  // ends. Faults come to light at those points and reach the handler as
  // always; a retry sends the whole buffer again.

  static constexpr size_t kBufferBytes = 64 * 1024;
  /// Switching buffering off flushes first. Close() switches it off.
  void set_buffered(bool on);
  bool buffered() const { return buffered_; }
  /// Sends what the buffer holds.
  void Flush();

 private:
  // Sends one operation's bytes, consulting the handler on failure, then
  // moves the head to (row, col).
  void Emit(const std::string& bytes, int row, int col);
  // Sends bytes now, consulting the handler on failure.
  void Send(const std::string& bytes);
  bool EnsureOpen(PrinterFault* fault);
  bool EndJob();

  int port_ = 1;               // 0 when a file is chosen
  std::string file_;           // host path of the chosen file
  bool file_created_ = false;  // the chosen file has been emptied once
  std::unique_ptr<PrinterDevice> device_;
  PrinterFaultHandler handler_;
  int row_ = 0;
  int col_ = 0;
  bool buffered_ = false;
  std::string pending_;  // buffered bytes not yet sent
  std::string sending_;  // the buffer being sent; swapped back so neither regrows
};

}  // namespace varn::print

#endif  // VARN_PLATFORM_PRINT_PRINTER_H_
