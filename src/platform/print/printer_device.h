// Byte destinations for printed output: a file, or a command's standard input.
//
// A device either takes all the bytes of a write or reports a fault; what to
// do about the fault (retry, skip, redirect, abandon) is decided above it.
#ifndef VARN_PLATFORM_PRINT_PRINTER_DEVICE_H_
#define VARN_PLATFORM_PRINT_PRINTER_DEVICE_H_

#include <memory>
#include <string>
#include <string_view>

namespace varn::print {

/// Why printing failed: the device as the operator knows it ("LPT1 (|lp)",
/// "REPORT.TXT"), the host error number when there is one, and a readable
/// reason.
struct PrinterFault {
  std::string device;
  int os_error = 0;
  std::string detail;
  /// True when the fault came to light as a print job ended (a command that
  /// exited with an error, a file that could not be closed): nothing is left
  /// to send again, so retrying means going on.
  bool when_closing = false;

  /// "<device>: <detail>".
  std::string Message() const;
};

class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  /// Sends every byte; false when that failed, with fault() describing why.
  virtual bool Write(std::string_view bytes) = 0;
  /// Ends the output (for a command: end of input, then waits for it to
  /// finish). False with fault() set when the output may not have arrived,
  /// e.g. the command exited with a non-zero status.
  virtual bool Close() = 0;
  const PrinterFault& fault() const { return fault_; }

 protected:
  explicit PrinterDevice(std::string name) { fault_.device = std::move(name); }
  bool Fail(int os_error, std::string detail);

  PrinterFault fault_;
};

/// A file opened for appending, or emptied first when `truncate`. Null, with
/// `fault` filled, when it cannot be opened.
std::unique_ptr<PrinterDevice> OpenFileDevice(const std::string& host_path, bool truncate,
                                              std::string name, PrinterFault* fault);

/// A command run with "/bin/sh -c" whose standard input receives the bytes.
/// Its standard output is discarded (so it cannot disturb the screen) and
/// its error output is kept for the fault message. Writes never raise
/// SIGPIPE: a command that stops reading shows up as a fault (EPIPE).
std::unique_ptr<PrinterDevice> StartCommandDevice(const std::string& command, std::string name,
                                                  PrinterFault* fault);

/// Passes everything on to `device` as UTF-8 (sys::Cp437TextToUtf8: control
/// codes unchanged). The conversion happens here, below the print head, so
/// the printer's row and column and every layout count the program's own
/// one-byte characters. Faults are those of `device`.
std::unique_ptr<PrinterDevice> ConvertToUtf8(std::unique_ptr<PrinterDevice> device);

}  // namespace varn::print

#endif  // VARN_PLATFORM_PRINT_PRINTER_DEVICE_H_
