/*
 * Drives the chosen printer: choosing a port or file ends the current job and puts the head at
 * 0,0. Place, NewLineThenText, Text and Eject build bytes and hand them to Emit, which either
 * buffers them or sends them; Send opens the device lazily through EnsureOpen. Every write or
 * close failure goes to handler_, whose answer retries, skips or throws a kPrinter RunError. row_
 * and col_ follow the bytes produced, whether or not they reached the device.
 */
#include "platform/print/printer.h"

#include <algorithm>
#include <cassert>

#include "platform/print/port_route.h"
#include "platform/sys/error.h"
#include "platform/sys/path.h"

namespace varn::print {
namespace {

constexpr std::string_view kNewLine = "\r\n";
constexpr char kFormFeed = '\f';

std::string_view Trim(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// 1..3 for "LPT1".."LPT3" (optionally with ":") and "PRN", else 0.
int PortOfName(std::string_view name) {
  // One trailing colon is dropped, so "lpt2:" gives 2.
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  if (sys::EqualsIgnoringCase(name, "PRN")) return 1;
  if (name.size() == 4 && sys::EqualsIgnoringCase(name.substr(0, 3), "LPT") && name[3] >= '1' &&
      name[3] <= '3') {
    // '3' - '0' is 3.
    return name[3] - '0';
  }
  return 0;
}

}  // namespace

Printer::~Printer() {
  if (device_) device_->Close();
}

void Printer::SelectPort(int port) {
  assert(port >= 1 && port <= 3);
  EndJob();
  // The assert is gone in release builds; the clamp then keeps a bad port within 1..3.
  port_ = std::clamp(port, 1, 3);
  file_.clear();
  row_ = col_ = 0;
}

bool Printer::SelectFile(std::string_view dos_name) {
  EndJob();
  port_ = 0;
  // Clearing file_created_ makes the next open truncate, so choosing a file again empties it
  // again.
  file_ = sys::ResolveDosPath(Trim(dos_name));
  file_created_ = false;
  row_ = col_ = 0;
  // The fault's detail is dropped; only the result reports it, and port_ stays 0 so later printing
  // meets the same fault.
  PrinterFault ignored;
  return EnsureOpen(&ignored);
}

bool Printer::SelectByName(std::string_view name) {
  name = Trim(name);
  if (name.empty()) return Close();
  if (int port = PortOfName(name)) {
    SelectPort(port);
    return true;
  }
  return SelectFile(name);
}

bool Printer::Close() {
  // Clearing the flag does not lose buffered bytes: EndJob still flushes, because Flush looks only
  // at pending_.
  buffered_ = false;
  bool ok = EndJob();
  port_ = 1;
  file_.clear();
  row_ = col_ = 0;
  return ok;
}

std::string Printer::selection() const {
  return port_ == 0 ? file_ : "LPT" + std::to_string(port_);
}

bool Printer::EndJob() {
  Flush();
  if (!device_) return true;
  // The device is taken out before closing, so even a failed close leaves no device and the next
  // output opens a fresh job.
  std::unique_ptr<PrinterDevice> device = std::move(device_);
  if (device->Close()) return true;
  PrinterFault fault = device->fault();
  fault.when_closing = true;
  // Retry and skip both just return false: a failed close is not repeated.
  if (!handler_ || handler_(fault) == PrinterAnswer::kAbandon) {
    throw sys::RunError(sys::ErrorKind::kPrinter, fault.Message(), {}, fault.device,
                        fault.os_error);
  }
  return false;
}

bool Printer::EnsureOpen(PrinterFault* fault) {
  if (device_) return true;
  if (port_ == 0) {
    // Truncates only on the first open; later opens, after a job ended or a write failed, append.
    device_ = OpenFileDevice(file_, !file_created_, file_, fault);
    if (device_) file_created_ = true;
    return device_ != nullptr;
  }
  std::string target = PortTarget(port_);
  // E.g. "LPT2 (|lp)", the name faults report.
  std::string name = "LPT" + std::to_string(port_) + " (" + target + ")";
  if (!target.empty() && target.front() == '|') {
    device_ = StartCommandDevice(target.substr(1), std::move(name), fault);
  } else {
    device_ = OpenFileDevice(target, false, std::move(name), fault);
  }
  // A chosen file (port_ 0) is never wrapped, so it always receives cp437 bytes.
  if (device_ && PortCharset(port_, target) == Charset::kUtf8)
    device_ = ConvertToUtf8(std::move(device_));
  return device_ != nullptr;
}

void Printer::Emit(const std::string& bytes, int row, int col) {
  if (buffered_) {
    pending_ += bytes;
    // Checked after appending, so one flush may exceed kBufferBytes.
    if (pending_.size() >= kBufferBytes) Flush();
  } else {
    Send(bytes);
  }
  row_ = row;
  col_ = col;
}

void Printer::set_buffered(bool on) {
  if (!on) Flush();
  buffered_ = on;
}

void Printer::Flush() {
  if (pending_.empty()) return;
  // The two buffers trade places and keep their capacity: a long job
  // neither regrows nor reallocates its buffer.
  sending_.clear();
  // sending_ was emptied, so after the swap pending_ is empty but keeps sending_'s old capacity.
  sending_.swap(pending_);
  Send(sending_);
}

void Printer::Send(const std::string& bytes) {
  // Nothing to send must not open a port: an empty job would still come out
  // of the printer as a blank sheet.
  for (bool done = bytes.empty(); !done;) {
    PrinterFault fault;
    if (EnsureOpen(&fault)) {
      if (device_->Write(bytes)) {
        done = true;
        continue;
      }
      // The fault is copied before the device that holds it is dropped.
      fault = device_->fault();
      // Drop the failed device: a retry opens the port again (a new job for a
      // command, the file reopened for appending).
      std::unique_ptr<PrinterDevice> failed = std::move(device_);
      failed->Close();
    }
    // When EnsureOpen failed, the open function already filled fault.
    PrinterAnswer answer = handler_ ? handler_(fault) : PrinterAnswer::kAbandon;
    // Retry leaves done false and loops; skip ends.
    done = answer == PrinterAnswer::kSkip;
    if (answer == PrinterAnswer::kAbandon) {
      throw sys::RunError(sys::ErrorKind::kPrinter, fault.Message(), {}, fault.device,
                          fault.os_error);
    }
  }
}

void Printer::Place(int row, int col, std::string_view text) {
  row = std::max(row, 0);
  col = std::max(col, 0);
  std::string bytes;
  int r = row_, c = col_;
  // From row 10, Place(2, 5) sends FF, two CR LF and five blanks.
  if (row < r) {
    bytes += kFormFeed;
    r = c = 0;
  }
  for (; r < row; ++r) bytes += kNewLine, c = 0;
  // Moving left returns the carriage without a line feed, staying on the row, then blanks from
  // column 0.
  if (col < c) {
    bytes += '\r';
    c = 0;
  }
  // col is at least c here, so the count cannot be negative.
  bytes.append(static_cast<size_t>(col - c), ' ');
  // Emit is bypassed, so the head is moved here too.
  if (buffered_) {
    // Straight into the buffer: a long text is not copied twice.
    pending_ += bytes;
    pending_ += text;
    row_ = row;
    col_ = col + static_cast<int>(text.size());
    if (pending_.size() >= kBufferBytes) Flush();
    return;
  }
  bytes += text;
  Emit(bytes, row, col + static_cast<int>(text.size()));
}

void Printer::NewLineThenText(std::string_view text) {
  std::string bytes(kNewLine);
  bytes += text;
  // After CR LF the column is the text's length in bytes.
  Emit(bytes, row_ + 1, static_cast<int>(text.size()));
}

void Printer::Text(std::string_view text) {
  Emit(std::string(text), row_, col_ + static_cast<int>(text.size()));
}

void Printer::Eject() { Emit(std::string(1, kFormFeed), 0, 0); }

// Only bookkeeping: the next Place measures its movement from these values.
void Printer::SetPosition(int row, int col) {
  row_ = std::max(row, 0);
  col_ = std::max(col, 0);
}

}  // namespace varn::print
