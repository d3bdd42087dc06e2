/*
 * Holds the 33 configuration pages as one constant array, in menu order, so that page N is entry
 * N-1; PCONFIG fetches an entry through PageOf, draws the window from top, bottom, title and
 * explain, then picks its editor from kind. Members an entry leaves out keep the defaults from
 * Page: kind kText, check kNone, explain_row 0 (no explanation) and explain_col 5, and the unused
 * slots of prompts and explain stay null, which is where the editors stop reading. Because the
 * array is sized by kPageCount, a 34th initializer fails to compile, while a missing one would
 * leave a page with a zero-height window and no prompts. On Y/N pages yes_col and no_col sit on
 * the "Y" and "N" of the prompt: page 14's prompt starts at column 5, and its "(" is 38 characters
 * in, at column 43, which puts "Y" at 44 and "N" at 46. Text widths are the padded length of the
 * setting, not the visible field: page 11 pads to 130 but shows 30 columns through "@S30".
 */
#include "app/config/page_table.h"

#include <cassert>

namespace varn::app::config {
namespace {

using P = Prompt;

// Text pages pad their setting to `width`; port and copy pages take one
// digit; Y/N pages put their two choices over the "(Y/N)" of the prompt.
constexpr Page kPages[kPageCount] = {
    // 1
    {.top = 10, .bottom = 12, .title = "▌ ASSOCIATION or COMPANY NAME ▐",
     .prompts = {{P{11, "Enter Your Company Name: ", "D_NAME"}}}, .width = 30},
    // 2
    {.top = 11, .bottom = 15, .title = "▌ ASSOCIATION or COMPANY ADDRESS ▐",
     .prompts = {{P{12, "  Address Line 1: ", "D_ADDR1"}, P{13, "  Address Line 2: ", "D_ADDR2"},
                  P{14, "City, State  ZIP: ", "D_CITY"}}},
     .width = 30},
    // 3
    {.top = 10, .bottom = 12, .title = "▌ ASSOCIATION or COMPANY TELEPHONE ▐",
     .prompts = {{P{11, "Enter Your Company Telephone: ", "D_TELE"}}}, .width = 14},
    // 4
    {.top = 8, .bottom = 14, .title = "▌ LAST MEMBER NUMBER ▐",
     .prompts = {{P{13, "Enter Last MEMBER Number: ", "D_MEMBER"}}}, .width = 12,
     .explain_row = 9,
     .explain = {"Use this option ONLY if your membership numbers are numeric.",
                 "If you do use numeric membership numbers, the MEMBER number will",
                 "automatically be incremented each time you add a new member record."}},
    // 5
    {.top = 4, .bottom = 19, .title = "▌ DEFAULT DUE DATE METHOD ▐", .kind = EntryKind::kDueDate},
    // 6
    {.top = 3, .bottom = 9, .title = "▌ DEFAULT MEMBER TYPE CODE ▐",
     .prompts = {{P{8, "Enter Default TYPE Code: ", "D_TYPE"}}}, .width = 8,
     .picture = "XXXXXXXX", .explain_row = 4, .explain_col = 3,
     .explain = {"The TYPE field is a user defined field used to categorize your members",
                 "database (MEMBERS.DBF).  Each newly added member record will default",
                 "to this TYPE code."}},
    // 7
    {.top = 3, .bottom = 9, .title = "▌ DEFAULT MEMBER GROUP CODE ▐",
     .prompts = {{P{8, "Enter Default GROUP Code: ", "D_GROUP"}}}, .width = 8,
     .picture = "XXXXXXXX", .explain_row = 4, .explain_col = 3,
     .explain = {"The GROUP field is a user defined field used to categorize your members",
                 "database (MEMBERS.DBF).  Each newly added member record will default",
                 "to this GROUP code."}},
    // 8
    {.top = 3, .bottom = 9, .title = "▌ DEFAULT MEMBER CLASS CODE ▐",
     .prompts = {{P{8, "Enter Default CLASS Code: ", "D_CLASS"}}}, .width = 8,
     .picture = "XXXXXXXX", .explain_row = 4, .explain_col = 3,
     .explain = {"The CLASS field is a user defined field used to categorize your members",
                 "database (MEMBERS.DBF).  Each newly added member record will default",
                 "to this CLASS code."}},
    // 9
    {.top = 3, .bottom = 12, .title = "▌ CUSTOMER DATABASE LOCATION/DIRECTORY ▐",
     .prompts = {{P{11, "Enter Location: ", "D_CUSLOC"}}}, .width = 30,
     .check = Check::kCustomerDir, .explain_row = 4, .explain_col = 3,
     .explain = {"The location of the VARN Customer file (CUSTOMER.DBF) does not have to be",
                 "in the same drive/directory as VARN MEMBERSHIP. If you have installed the",
                 "VARN Customer Database (CUSTOMER.DBF), into a different directory, you",
                 "need to tell VARN MEMBERSHIP where to find it.  Default is nil (current",
                 "directory).  Be sure to include the rightmost slash, ie:  \\VARNAR\\",
                 "The drive designation is optional (if same as VARN MEMBERSHIP)."}},
    // 10
    {.top = 3, .bottom = 12, .title = "▌ CURRENT DIRECTORY DATABASE LOCATION ▐",
     .prompts = {{P{11, "Enter Location: ", "D_DBLOC"}}}, .width = 30,
     .check = Check::kDataDir, .explain_row = 4, .explain_col = 3,
     .explain = {"This module's databases can be located in a different location other",
                 "than the current directory. If you have and wish to use ALL the",
                 "databases currently found in this directory from a different drive and",
                 "directory, then you need to tell this module where to find them.",
                 "Be sure to include the rightmost slash, ie:  L:\\VARNMEM\\",
                 "The drive designation is optional if same as this module."},
     .saves_startup_copy = true},
    // 11: a long path may be typed; the field shows 30 columns of it.
    {.top = 3, .bottom = 12, .title = "▌ FORM LETTER DIRECTORY/LOCATION ▐",
     .prompts = {{P{11, "Enter Location: ", "D_LETLOC"}}}, .width = 130, .picture = "@S30",
     .check = Check::kLetterDir, .explain_row = 4, .explain_col = 3,
     .explain = {"This is the location of your form letters used with the Form Letters",
                 "routine found in the REPORTS menu. VARN Membership Form Letters have",
                 "the extension of '.LET'. The Default location is the current directory,",
                 "ie: \\VARNMEM\\", "Be sure to include the rightmost slash, ie:  L:\\VARNMEM\\",
                 "The drive designation ( ie: C: ) is optional if same as this module."},
     .saves_startup_copy = true},
    // 12
    {.top = 10, .bottom = 12, .title = "▌ PAYMENT PRINTER PORT ▐", .kind = EntryKind::kPort,
     .prompts = {{P{11, "Enter Your Payment Printer Port (1,2,3): ", "D_PPORT"}}}},
    // 13
    {.top = 7, .bottom = 12, .title = "▌ NUMBER OF PAYMENT RECEIPT COPIES ▐",
     .kind = EntryKind::kCopies,
     .prompts = {{P{11, "Enter Number of Payment Copies: ", "D_PCOPIES"}}}, .explain_row = 8,
     .explain = {"This option determines the number of Payment copies to print at the",
                 "time of payment input.   Default is one (1) copy."}},
    // 14
    {.top = 5, .bottom = 11, .title = "▌ AUTOMATICALLY PRINT PAYMENT RECEIPT ▐",
     .kind = EntryKind::kYesNo,
     .prompts = {{P{10, "Automatically Print Payment Receipt?  (Y/N)", "D_AUTOP"}}},
     .yes_col = 44, .no_col = 46, .explain_row = 6,
     .explain = {"If you want a payment receipt printed automatically after input,",
                 "then change this option to  Y (YES).",
                 "Default is to NOT to automatically print the payment receipt."}},
    // 15
    {.top = 10, .bottom = 16, .title = "▌ PRINT BALANCE DUE ON PAYMENT RECEIPT ▐",
     .kind = EntryKind::kYesNo,
     .prompts = {{P{15, "Print BALANCE on the Payment Receipt?  (Y/N)", "D_USEBAL"}}},
     .yes_col = 45, .no_col = 47, .explain_row = 11,
     .explain = {"If you want the Member's BALANCE to print on the payment receipt",
                 "then select  Y (Yes) to this option!", "Default is to NOT print the BALANCE."}},
    // 16
    {.top = 10, .bottom = 12, .title = "▌ DEFAULT PAYMENT RECEIPT COMMENT ▐",
     .prompts = {{P{11, "Enter Comment: ", "D_DEFPAY"}}}, .width = 50},
    // 17
    {.top = 10, .bottom = 12, .title = "▌ STATEMENT PRINTER PORT ▐", .kind = EntryKind::kPort,
     .prompts = {{P{11, "Enter Your Statement Printer Port (1,2,3): ", "D_SPORT"}}}},
    // 18
    {.top = 7, .bottom = 12, .title = "▌ NUMBER OF STATEMENT COPIES ▐",
     .kind = EntryKind::kCopies,
     .prompts = {{P{11, "Enter Number of Statement Copies: ", "D_SCOPIES"}}}, .explain_row = 8,
     .explain = {"This option determines the number of Statement copies to print.",
                 "Default is one (1) copy."}},
    // 19
    {.top = 10, .bottom = 12, .title = "▌ DEFAULT STATEMENT COMMENT ▐",
     .prompts = {{P{11, "Enter Comment: ", "D_DEFSTM"}}}, .width = 50},
    // 20
    {.top = 10, .bottom = 12, .title = "▌ INVOICE PRINTER PORT ▐", .kind = EntryKind::kPort,
     .prompts = {{P{11, "Enter Your Invoice Printer Port (1,2,3): ", "D_IPORT"}}}},
    // 21
    {.top = 7, .bottom = 12, .title = "▌ NUMBER OF INVOICE COPIES ▐", .kind = EntryKind::kCopies,
     .prompts = {{P{11, "Enter Number of Invoice Copies: ", "D_ICOPIES"}}}, .explain_row = 8,
     .explain = {"This option determines the number of Invoice copies to print.",
                 "Default is one (1) copy."}},
    // 22
    {.top = 5, .bottom = 11, .title = "▌ AUTOMATICALLY PRINT INVOICES AFTER INPUT ▐",
     .kind = EntryKind::kYesNo,
     .prompts = {{P{10, "Automatically Print Invoice?  (Y/N)", "D_AUTOI"}}}, .yes_col = 36,
     .no_col = 38, .explain_row = 6,
     .explain = {"If you want an printed copy of an invoice to automatically print",
                 "after its input, then select Y (YES) to this option.",
                 "Default is to NOT to automatically print the invoice."}},
    // 23
    {.top = 10, .bottom = 12, .title = "▌ DEFAULT INVOICE COMMENT ▐",
     .prompts = {{P{11, "Enter Comment: ", "D_DEFBILL"}}}, .width = 50},
    // 24
    {.top = 10, .bottom = 12, .title = "▌ STANDARD LABELS PRINTER PORT ▐",
     .kind = EntryKind::kPort,
     .prompts = {{P{11, "Enter Your Standard Labels Printer Port (1,2,3): ", "D_LPORT"}}}},
    // 25
    {.top = 5, .bottom = 11,
     .title = "▌ AUTOMATICALLY PRINT STANDARD LABEL AFTER PAYMENT RECEIPT ▐",
     .kind = EntryKind::kYesNo,
     .prompts = {{P{10, "Automatically Print Standard Address Label?  (Y/N)", "D_AUTOL"}}},
     .yes_col = 51, .no_col = 53, .explain_row = 6,
     .explain = {"If you want a standard address label to be automatically printed after",
                 "each payment input, then change this option to  Y (YES).",
                 "Default is to NOT to automatically print the label."}},
    // 26
    {.top = 9, .bottom = 17, .title = "▌ REPORT PRINTER TYPE ▐", .kind = EntryKind::kPrinterType,
     .prompts = {{P{15, "Enter Your Report Printer Type -> ", "D_PRINT"}}}, .explain_row = 10,
     .explain = {"Routine reports are printed according to this selection.",
                 "The STANDARD printer type is a Epson/IBM Proprinter compatible printer.",
                 "The LASER printer type is a Hewlett Packard Laser compatible printer.",
                 "Special Laser codes are sent to the LASER option."}},
    // 27
    {.top = 10, .bottom = 12, .title = "▌ REPORT & FORM LETTER PRINTER PORT ▐",
     .kind = EntryKind::kPort,
     .prompts = {{P{11, "Enter Your Report & Form Letter Printer Port (1,2,3): ", "D_PORT"}}}},
    // 28
    {.top = 6, .bottom = 12, .title = "▌ VISUAL INDEXING ▐", .kind = EntryKind::kYesNo,
     .prompts = {{P{11, "Do you wish to have Visual Indexing? (Y/N)", "D_VISUAL"}}},
     .yes_col = 43, .no_col = 45, .explain_row = 7,
     .explain = {"If you desire to see a progress graph each time your indexes are",
                 "created, then select Y (YES). Note, the process can slow the indexing",
                 "routine down; especially with larger databases."}},
    // 29
    {.top = 6, .bottom = 12, .title = "▌ AUTOMATIC DAILY INDEXING ▐", .kind = EntryKind::kYesNo,
     .prompts = {{P{11, "Recreate all VARN MEMBERSHIP Indexes?  (Y/N)", "D_AINDEX"}}},
     .yes_col = 45, .no_col = 47, .explain_row = 7,
     .explain = {"If this option is set to  Y (YES), then all VARN Indexes accessed by",
                 "VARN MEMBERSHIP will be recreated once daily. This will occur when the",
                 "is initially run.   The default is to recreate all the indexes."}},
    // 30
    {.top = 10, .bottom = 15, .title = "▌ PAYMENT ALTERNATIVE TITLE ▐",
     .prompts = {{P{14, "Enter Payment Title: ", "D_PTITLE"}}}, .width = 12, .picture = "@S30",
     .check = Check::kNotEmpty, .explain_row = 11,
     .explain = {"Instead of using the word 'Payment' on the payment receipt, you can",
                 "use an alternative word (ie: Donation, Dues, ...)"}},
    // 31
    {.top = 10, .bottom = 15, .title = "▌ INVOICE ALTERNATIVE TITLE ▐",
     .prompts = {{P{14, "Enter Invoice Title: ", "D_ITITLE"}}}, .width = 12, .picture = "@S30",
     .check = Check::kNotEmpty, .explain_row = 11,
     .explain = {"Instead of using the word 'Invoice' on the Invoice, you can use",
                 "an alternative word (ie: Bill, Request, Notice, ...)"}},
    // 32
    {.top = 6, .bottom = 12, .title = "▌ COLOR MONITOR ▐", .kind = EntryKind::kYesNo,
     .prompts = {{P{11, "Do you have a color monitor? (Y/N)", "D_COLOR"}}}, .yes_col = 35,
     .no_col = 37, .explain_row = 7,
     .explain = {"If you have a color monitor and wish to display colors, then select Y,",
                 "(YES), else select  N (NO) for monochrome and others.",
                 "The default is color, low intensity"}},
    // 33
    {.top = 7, .bottom = 12, .title = "▌ COLOR INTENSITY ▐", .kind = EntryKind::kYesNo,
     .prompts = {{P{11, "Set Color Intensity On?  (Y/N)", "D_INTEN"}}}, .yes_col = 31,
     .no_col = 33, .explain_row = 8,
     .explain = {"Intensity is only applicable with color set to  Y.",
                 "It will make your colors brighter..."}},
};

}  // namespace

// Returns a reference into the static table, so it stays valid for the whole run and every call
// for the same page yields the same object; callers only read it.
const Page& PageOf(int page) {
  // Only a debug-build guard, since NDEBUG removes the assert; in a release build an out-of-range
  // page would read outside the array, which is why PCONFIG rejects page numbers outside
  // 1..kPageCount before calling.
  assert(page >= 1 && page <= kPageCount);
  // Page numbers are one-based, matching the menu choice passed to PCONFIG, while the array is
  // zero-based: page 1 is kPages[0], the company name, and page 33 is kPages[32], the colour
  // intensity page.
  return kPages[page - 1];
}

}  // namespace varn::app::config
