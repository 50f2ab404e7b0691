/*
 * Keeps the convertor's printed texts as string literals built into the program and hands them out
 * as views. Nothing is allocated, formatted or read from disk, so the three functions cannot fail,
 * need no order of calls and share no changing state. The literals live as long as the program, so
 * a caller may keep a view without copying it. Each text ends in its own line feed, so it can be
 * written to a stream as it is.
 */
#include "help_text.h"

namespace tallyo::jconv5 {
namespace {

// kHelp opens with these same three lines as a literal of its own, and nothing checks that the two
// agree. A change to the arguments or modes has to be made in both, or the help no longer starts
// with the usage lines as the header promises.
constexpr std::string_view kUsage =
    "usage: jconv5.exe 1 INPUT.csv OUTPUT.pdb PALMNAME IFO\n"
    "       jconv5.exe 2 INPUT.pdb OUTPUT.csv IFO\n"
    "       jconv5.exe --help | --version\n";

// The limits here are typed by hand and must follow the code: 31 characters is pdb::kMaxNameBytes,
// 50 fields is pdb::kFieldSlots, and 20 characters is pdb::kFieldNameSlot less a NUL. The number
// and date rules restate WriteLocalNumber and WriteLocalDate. For an integer with no stated mark,
// 1.234 is refused because its single point counts as the decimal mark, while 1.234.567 gives
// 1234567 because a point that comes twice groups digits. With a comma stated as the decimal mark,
// 1.234 gives 1234.
constexpr std::string_view kHelp =
    "usage: jconv5.exe 1 INPUT.csv OUTPUT.pdb PALMNAME IFO\n"
    "       jconv5.exe 2 INPUT.pdb OUTPUT.csv IFO\n"
    "       jconv5.exe --help | --version\n"
    "\n"
    "Mode 1 converts a CSV file to a JFile database named PALMNAME (1 to 31\n"
    "characters). IFO is the field description of the CSV file; when there is no\n"
    "such file, every field is a string named by the CSV's first line. Mode 2\n"
    "converts a JFile 3, 4 or 5 database to CSV and writes the database's field\n"
    "description to IFO, so that the two convert back to the same database.\n"
    "\n"
    "CSV as mode 1 reads it: the first line names the fields. The encoding is\n"
    "UTF-16 when the file starts with a UTF-16 byte-order mark, UTF-8 when the file\n"
    "is valid UTF-8 (with or without a byte-order mark), else Windows-1252; a file\n"
    "that looks like UTF-16 without a byte-order mark, or like an East Asian\n"
    "encoding (Shift-JIS, EUC-JP, GB18030), is refused with a message. The\n"
    "separator is the comma, semicolon, tab or bar that splits the first records\n"
    "alike and the first line into the most values (in a file of one field, one\n"
    "that splits no value). A value in double quotes may\n"
    "hold the separator, line breaks and doubled quotes. Lines end in CR LF, LF or\n"
    "CR. A row with fewer values than the first line gets empty ones; values past\n"
    "the first line's must be empty. A column with no name and no values is left\n"
    "out; one with values and no name is named \"Field N\", N its place. In a file\n"
    "of one field an empty line is an empty value. Mode 2 writes UTF-8 without a\n"
    "byte-order mark, with commas and CR LF.\n"
    "\n"
    "Field description (.ifo): UTF-8 text, one field a line, in the order of the\n"
    "CSV's first line:\n"
    "  name,type\n"
    "  name,type,width\n"
    "  name,type,width,form\n"
    "Lines that start with # and blank lines are ignored; a name that holds a\n"
    "comma goes in double quotes. 1 to 50 fields; names of 1 to 20 characters,\n"
    "each used once; width is the column width in pixels, 1 to 160 (80 when left\n"
    "out or empty). The types and their values:\n"
    "  string   any text                                          Smith, J\n"
    "  integer  an optional sign and digits, -2147483648 to       -42\n"
    "           2147483647, the digits grouped or not             1 234  1.234.567\n"
    "  float    an optional sign, digits with an optional \".\"     3.50  1.5E+3\n"
    "           fraction, an optional exponent (e or E, an\n"
    "           optional sign, digits); grouped digits, and a     1,234.50\n"
    "           decimal comma where commas do not separate        3,50  1.234,50\n"
    "           the values\n"
    "  boolean  1 or 0, true or false, yes or no, in any case     yes\n"
    "  date     YYYY-MM-DD, DD.MM.YYYY (or D.M.YYYY), and         2024-02-29\n"
    "           DD/MM/YYYY or MM/DD/YYYY, which the field's       29.02.2024\n"
    "           values decide: a first part above 12 means the    12/31/2023\n"
    "           day first; a real calendar date\n"
    "  time     HH:MM or HH:MM:SS                                 09:30\n"
    "Digits are grouped by a blank, a point or a comma, in threes after the first\n"
    "group; a single point or comma is the decimal mark where it can be one, so an\n"
    "integer takes 1.234 only as the form below says. The form states how a\n"
    "field's values are written, where the values cannot tell: for a date one of\n"
    "YYYY-MM-DD, DD.MM.YYYY, DD/MM/YYYY, MM/DD/YYYY; for a float or integer the\n"
    "decimal mark, \",\" (in quotes, or bare as name,type,width,,) or \".\".\n"
    "Any value may be empty. The database holds one form per type, the one mode 2\n"
    "writes: dates as YYYY-MM-DD, numbers with a point as the decimal mark and no\n"
    "grouping, the digits as written otherwise (3,50 is stored 3.50, 1.234,50 as\n"
    "1234.50), booleans as 1 or 0, a line break inside a value as one line feed\n"
    "(mode 2 writes it in a quoted value); every other value as it is written.\n"
    "\n"
    "Example, stock.ifo:\n"
    "  # the stock list\n"
    "  Item,string,120\n"
    "  Qty,integer\n"
    "  Price,float\n"
    "  In stock,boolean,40\n"
    "  Since,date,,DD/MM/YYYY\n"
    "  At,time\n"
    "and stock.csv:\n"
    "  Item,Qty,Price,In stock,Since,At\n"
    "  \"Bolt, M4\",12,3.50,yes,29/02/2024,09:30\n"
    "\n"
    "A run first removes a jconv5.err that an earlier run left in the current\n"
    "directory. A failed run writes nothing and leaves an existing output file\n"
    "(and in mode 2 an existing IFO) as it was.\n"
    "Exit codes: 0 when the output was written (no log then); 1 when the\n"
    "conversion failed: no output, and the problems in jconv5.err in the current\n"
    "directory; 2 on a usage error, or when the convertor stopped on an error of\n"
    "its own such as running out of memory, also with jconv5.err.\n";

}  // namespace

// The view covers whole lines, so text printed after it starts on a new line.
std::string_view UsageText() {
  return kUsage;
}

// Already holds the usage lines, so printing UsageText() before it would show them twice.
std::string_view HelpText() {
  return kHelp;
}

std::string_view VersionText() {
  // The compiler joins the three adjacent literals into one, so JCONV5_VERSION must expand to a
  // quoted string; a bare number would not compile. Because the result is a literal and not a
  // temporary string, the returned view stays valid.
  return "jconv5.exe " JCONV5_VERSION "\n";
}

}  // namespace tallyo::jconv5
