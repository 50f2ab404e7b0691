#include "help_text.h"

namespace tallyo::jconv5 {
namespace {

constexpr std::string_view kUsage =
    "usage: jconv5.exe 1 INPUT.csv OUTPUT.pdb PALMNAME IFO\n"
    "       jconv5.exe 2 INPUT.pdb OUTPUT.csv IFO\n"
    "       jconv5.exe --help | --version\n";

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
    "CSV: the first line names the fields. Values are separated by commas, or by\n"
    "semicolons or tabs when the first line holds no comma outside double quotes.\n"
    "A value in double quotes may hold the separator, line breaks and doubled\n"
    "quotes. Lines end in CR LF, LF or CR. A file that is valid UTF-8\n"
    "(with or without a byte-order mark) is read as UTF-8, any other as\n"
    "Windows-1252. Mode 2 writes UTF-8 without a byte-order mark, with commas and\n"
    "CR LF.\n"
    "\n"
    "Field description (.ifo): UTF-8 text, one field a line, in the order of the\n"
    "CSV's first line:\n"
    "  name,type\n"
    "  name,type,width\n"
    "Lines that start with # and blank lines are ignored; a name that holds a\n"
    "comma goes in double quotes. 1 to 50 fields; names of 1 to 20 characters,\n"
    "each used once; width is the column width in pixels, 1 to 160 (80 when left\n"
    "out). The types and their values:\n"
    "  string   any text                                          Smith, J\n"
    "  integer  an optional sign and digits, -2147483648 to       -42\n"
    "           2147483647\n"
    "  float    an optional sign, digits with an optional \".\"     3.50  1.5E+3\n"
    "           fraction, an optional exponent (e or E, an\n"
    "           optional sign, digits)\n"
    "  boolean  1 or 0, true or false, yes or no, in any case     yes\n"
    "  date     YYYY-MM-DD, a real calendar date                  2024-02-29\n"
    "  time     HH:MM or HH:MM:SS                                 09:30\n"
    "Any value may be empty. Values are stored as they are written, booleans as\n"
    "1 or 0.\n"
    "\n"
    "Example, stock.ifo:\n"
    "  # the stock list\n"
    "  Item,string,120\n"
    "  Qty,integer\n"
    "  Price,float\n"
    "  In stock,boolean,40\n"
    "  Since,date\n"
    "  At,time\n"
    "and stock.csv:\n"
    "  Item,Qty,Price,In stock,Since,At\n"
    "  \"Bolt, M4\",12,3.50,yes,2024-02-29,09:30\n"
    "\n"
    "Exit codes: 0 when the output was written (no log then); 1 when the\n"
    "conversion failed: no output, and the problems in jconv5.err in the current\n"
    "directory; 2 on a usage error, or when the convertor stopped on an error of\n"
    "its own such as running out of memory, also with jconv5.err.\n";

}  // namespace

std::string_view UsageText() {
  return kUsage;
}

std::string_view HelpText() {
  return kHelp;
}

std::string_view VersionText() {
  return "jconv5.exe " JCONV5_VERSION "\n";
}

}  // namespace tallyo::jconv5
