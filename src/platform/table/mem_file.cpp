/*
 * Saves the variables that match a pattern as a memory-variable file, and loads such a file back.
 * The file is a run of entries, each a 32-byte header followed by its value, closed by one 0x1A
 * byte. Saving builds the whole image in memory and hands it to ReplaceWholeFile. Loading reads
 * the whole file and parses every entry into a list first, so a corrupt file throws before any
 * variable changes.
 */
#include "platform/table/mem_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/sys/date.h"
#include "platform/sys/error.h"
#include "platform/table/file_io.h"
#include "platform/table/whole_file.h"

namespace varn::table {

namespace {

// Header layout: the name in bytes 0 to 10, the type in byte 11, and size or width and decimals in
// bytes 16 and 17.
constexpr size_t kHeader = 32;

void PutDouble(std::string& out, double v) {
  unsigned char b[8];
  std::memcpy(b, &v, 8);  // the host is little-endian, as the format
  out.append(reinterpret_cast<char*>(b), 8);
}

double GetDouble(const char* p) {
  double v;
  std::memcpy(&v, p, 8);
  return v;
}

// A stored day number inside the calendar (years 1 to 9999), else the
// empty date, as an invalid date in a table reads. Checked before the
// conversion: a double out of the int range (or not a number at all) has
// no defined conversion.
int32_t DateFromStored(double day) {
  static const double kFirst = sys::DayNumber(1, 1, 1), kLast = sys::DayNumber(9999, 12, 31);
  // Written negated so that NaN also gives the empty date, since every comparison with NaN is
  // false.
  if (!(day >= kFirst && day <= kLast)) return 0;
  return static_cast<int32_t>(day);
}

}  // namespace

int SaveMemFile(const expr::VariableStore& variables, const std::string& path,
                std::string_view pattern) {
  std::string target = ResolvePath(path, ".MEM");
  std::string out;
  int count = 0;
  variables.ForEachMatching(pattern, [&](const std::string& name, const expr::Value& value) {
    char h[kHeader] = {};
    // At most 10 name bytes are copied, so byte 10 stays zero and the loader's 11-byte scan always
    // finds the end.
    std::memcpy(h, name.data(), name.size() < 10 ? name.size() : 10);
    std::string body;
    switch (value.type()) {
      case expr::Value::Type::kCharacter: {
        // The cut keeps the text plus its zero within 65535, the most that bytes 16 and 17 can
        // hold, low byte first. For example, "ABC" is stored with size 4.
        std::string text = value.text().substr(0, 65534);
        size_t len = text.size() + 1;
        h[11] = static_cast<char>(0xC3);
        h[16] = static_cast<char>(len & 0xFF);
        h[17] = static_cast<char>(len >> 8);
        body = text;
        body.push_back('\0');
        break;
      }
      case expr::Value::Type::kNumeric:
        h[11] = static_cast<char>(0xCE);
        h[16] = static_cast<char>(value.width() > 255 ? 255 : value.width());
        h[17] = static_cast<char>(value.decimals());
        PutDouble(body, value.number());
        break;
      case expr::Value::Type::kDate:
        h[11] = static_cast<char>(0xC4);
        // The loader ignores this byte for dates and logicals and takes their size from the type.
        h[16] = 1;
        PutDouble(body, static_cast<double>(value.date()));
        break;
      case expr::Value::Type::kLogical:
        h[11] = static_cast<char>(0xCC);
        h[16] = 1;
        body.push_back(value.logical() ? 1 : 0);
        break;
      // Nil values write nothing and are not counted.
      case expr::Value::Type::kNil:
        return;
    }
    out.append(h, kHeader);
    out += body;
    ++count;
  });
  // The end byte is written even when no variable matched.
  out.push_back(0x1A);
  ReplaceWholeFile(target, out);
  return count;
}

int LoadMemFile(expr::VariableStore& variables, const std::string& path) {
  std::string source = ResolvePath(path, ".MEM");
  std::ifstream f(source, std::ios::binary);
  if (!f) throw sys::RunError(sys::ErrorKind::kOpen, "open error", "restore", source, errno);
  const std::string data((std::istreambuf_iterator<char>(f)), {});
  auto corrupt = [&](const std::string& what) {
    return sys::RunError(sys::ErrorKind::kDatabase, "corrupt memory-variable file: " + what,
                         "restore", source);
  };
  std::vector<std::pair<std::string, expr::Value>> loaded;
  size_t at = 0;
  // Fewer than 32 bytes left ends the loop; the check after the loop accepts them only as the end
  // byte.
  while (data.size() - at >= kHeader) {
    const char* h = data.data() + at;
    size_t n = 0;
    while (n < 11 && h[n] != '\0') ++n;
    std::string name(h, n);
    if (name.empty()) throw corrupt("empty name");
    // The top bit of the type byte is masked off before the type letters are compared.
    const unsigned char type = static_cast<unsigned char>(h[11]) & 0x7F;
    const unsigned b16 = static_cast<unsigned char>(h[16]);
    const unsigned b17 = static_cast<unsigned char>(h[17]);
    at += kHeader;
    size_t size = type == 'C' ? b16 | b17 << 8 : type == 'L' ? 1 : 8;
    if (type != 'C' && type != 'N' && type != 'D' && type != 'L') {
      throw corrupt("unknown type of " + name);
    }
    // at never passes data.size() here, so the subtraction cannot wrap.
    if (data.size() - at < size) throw corrupt("value of " + name + " past the end");
    const char* v = data.data() + at;
    at += size;
    expr::Value value;
    switch (type) {
      case 'C': {
        size_t len = size;
        const void* nul = std::memchr(v, '\0', size);
        // The text stops at its first zero; without one it takes all size bytes.
        if (nul != nullptr) len = static_cast<const char*>(nul) - v;
        value.SetCharacter(std::string_view(v, len));
        break;
      }
      case 'N':
        value.SetNumber(GetDouble(v), static_cast<int>(b16), static_cast<int>(b17));
        break;
      case 'D':
        value.SetDate(DateFromStored(GetDouble(v)));
        break;
      case 'L':
        // Any nonzero byte reads as true.
        value.SetLogical(v[0] != 0);
        break;
    }
    loaded.emplace_back(std::move(name), std::move(value));
  }
  // What remains is the end byte; anything else is a cut-off variable.
  if (at < data.size() && data[at] != 0x1A) throw corrupt("truncated variable");
  // Variables are set only after the whole file has parsed without error.
  for (auto& [name, value] : loaded) variables.Set(name, std::move(value));
  return static_cast<int>(loaded.size());
}

}  // namespace varn::table
