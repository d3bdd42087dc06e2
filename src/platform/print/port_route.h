// Where the printer ports LPT1, LPT2 and LPT3 lead on this host.
//
// VARNMEM_LPT1, VARNMEM_LPT2 and VARNMEM_LPT3 name the destination of each
// port, read when the port is opened:
//   - "|command": the output is piped into the command, run by /bin/sh -c,
//     once per print job (a job ends when the printer is closed or another
//     printer is chosen), e.g. "|lp -d office" or "|lp -o raw -d epson" for a
//     printer that must receive its control codes untouched;
//   - anything else is a file path on the host, and the output is appended.
// When a variable is unset or blank the port uses the default: "|lp" (the
// desktop's default print queue) when an executable lp is on the PATH,
// otherwise the file LPT1.PRN, LPT2.PRN or LPT3.PRN in the current directory,
// appended to, so nothing printed is ever lost.
//
// VARNMEM_LPT1_CHARSET, VARNMEM_LPT2_CHARSET and VARNMEM_LPT3_CHARSET say
// what characters the port receives: "utf-8" (what print queues and today's
// printers take) or "cp437" (the program's own bytes, for a printer that
// still speaks the PC character set, and for a raw queue such as
// "|lp -o raw"). Unset or blank: utf-8 for a "|command", cp437 for a file.
#ifndef VARN_PLATFORM_PRINT_PORT_ROUTE_H_
#define VARN_PLATFORM_PRINT_PORT_ROUTE_H_

#include <string>
#include <string_view>

namespace varn::print {

enum class Charset { kCp437, kUtf8 };

/// The destination of port 1..3 as described above.
std::string PortTarget(int port);

/// The destination of an unset port, given whether lp is available.
std::string DefaultPortTarget(int port, bool lp_available);

/// True when an executable named "lp" is found on the PATH.
bool LpAvailable();

/// The characters port 1..3 receives when it leads to `target`, as described
/// above; an unknown setting counts as unset (CheckPortCharsets reports it).
Charset PortCharset(int port, std::string_view target);

/// An empty text when every VARNMEM_LPTn_CHARSET that is set is known;
/// otherwise a message for the user that names the variable.
std::string CheckPortCharsets();

}  // namespace varn::print

#endif  // VARN_PLATFORM_PRINT_PORT_ROUTE_H_
