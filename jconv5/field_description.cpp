/*
 * Converts between the text of a field description and a list of FieldSpec. ReadFieldDescription
 * walks the text line by line, passes over blank and comment lines, lets CsvReader split the
 * others and hands each record to AddField. AddField checks name, type, width and form in that
 * order, then duplicates and the field limit, and stops at the first fault it finds. A faulty line
 * is logged and left out while reading goes on, so one pass can report problems from several
 * lines. FieldDescriptionText goes the other way, and CheckFieldName also serves callers that have
 * only a name.
 */
#include "field_description.h"

#include <algorithm>
#include <utility>

#include "csv_reader.h"
#include "csv_writer.h"
#include "field_text.h"

namespace tallyo::jconv5 {
namespace {

// The result is a view into the same bytes, so it must not outlive text. Line breaks are not
// trimmed.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

bool ParseWidth(std::string_view text, std::uint16_t& width) {
  // Three digits are enough for the largest width, and the cap keeps the sum below far from
  // overflow. It also refuses "0080", whose value would be in range.
  if (text.empty() || text.size() > 3) {
    return false;
  }
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > kMaxColumnWidth) {
    return false;
  }
  width = static_cast<std::uint16_t>(value);
  return true;
}

}  // namespace

bool CheckFieldName(std::string_view name, std::string& pdbName, std::string_view where,
                    ErrorLog& log) {
  // AppendAsCp1252 appends, so an earlier content would otherwise stay in front of the name.
  pdbName.clear();
  const std::string prefix = std::string(where);
  if (name.empty()) {
    log.Add(prefix + "the field name is empty");
    return false;
  }
  if (!AppendAsCp1252(name, pdbName, prefix + "field name " + Shown(name) + ": ", log)) {
    return false;
  }
  // The limit counts converted bytes: twenty "é" take 40 bytes in UTF-8 but 20 here, and pass.
  if (pdbName.size() > kMaxFieldNameBytes) {
    log.Add(prefix + "field name " + Shown(name) + " is " + std::to_string(pdbName.size()) +
            " bytes in Windows-1252, more than " + std::to_string(kMaxFieldNameBytes));
    return false;
  }
  return true;
}

namespace {

// Line breaks in text: CR LF, LF and a lone CR each end one line.
std::size_t LineBreaks(std::string_view text) {
  std::size_t breaks = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR before an LF is not counted, since its LF will be: "a\r\nb\rc" has two breaks.
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++breaks;
    }
  }
  return breaks;
}

// The length of the line break at the start of text: 2 for CR LF, 1 for LF
// or CR, 0 at the end.
std::size_t BreakLength(std::string_view text) {
  if (text.empty()) {
    return 0;
  }
  // Expects text to start at a line break, as the callers ensure by cutting the line off first;
  // another character would give 1 too.
  return text.substr(0, 2) == "\r\n" ? 2 : 1;
}

// The fourth item of a field's line: the form its values are written in.
bool ReadForm(std::string_view form, FieldSpec& field, const std::string& where, ErrorLog& log) {
  if (field.type == FieldType::kDate) {
    if (const auto date = DateFormFromName(form)) {
      field.form.date = *date;
      return true;
    }
    log.Add(where + "date form " + Shown(form) +
            " is none of YYYY-MM-DD, DD.MM.YYYY, DD/MM/YYYY and MM/DD/YYYY");
    return false;
  }
  if (field.type == FieldType::kInteger || field.type == FieldType::kFloat) {
    if (form == "," || form == ".") {
      field.form.decimalMark = form[0];
      return true;
    }
    log.Add(where + "decimal mark " + Shown(form) + " is neither \",\" nor \".\"");
    return false;
  }
  // Only types other than date and number get this far, so "name,string,20," with nothing after
  // the last comma is accepted.
  if (form.empty()) {
    return true;
  }
  log.Add(where + "a " + std::string(FieldTypeName(field.type)) +
          " field takes no form; only dates and numbers do");
  return false;
}

// Checks one described field and adds it to fields.
void AddField(const CsvRecord& record, const std::string& where, std::vector<FieldSpec>& fields,
              bool& tooManyReported, ErrorLog& log) {
  // A decimal comma left unquoted reads as two empty items.
  const bool bareComma =
      record.values.size() == 5 && record.values[3].empty() && record.values[4].empty();
  // Five items pass only in the shape of an unquoted comma form: "price,float,8,," is read as
  // width 8 and form ",".
  if (record.values.size() < 2 || (record.values.size() > 4 && !bareComma)) {
    log.Add(where + "expected name,type or name,type,width or name,type,width,form");
    return;
  }
  FieldSpec field;
  // Spaces around the name stay part of it, whereas type, width and form are trimmed.
  field.name = std::string(record.values[0]);
  if (!CheckFieldName(field.name, field.pdbName, where, log)) {
    return;
  }
  const std::string_view typeName = Trimmed(record.values[1]);
  const auto type = FieldTypeFromName(typeName);
  if (!type) {
    log.Add(where + "unknown type " + Shown(typeName));
    return;
  }
  field.type = *type;
  const bool formGiven = record.values.size() >= 4;
  // An empty width is allowed only when a form follows it: "d,date,,DD.MM.YYYY" keeps the default
  // of 80, but "d,date," is refused. ParseWidth sets field.width only on success.
  if (record.values.size() >= 3 && !(formGiven && Trimmed(record.values[2]).empty()) &&
      !ParseWidth(Trimmed(record.values[2]), field.width)) {
    log.Add(where + "width " + Shown(Trimmed(record.values[2])) +
            " is not a whole number from 1 to " + std::to_string(kMaxColumnWidth));
    return;
  }
  if (formGiven && !ReadForm(bareComma ? "," : Trimmed(record.values[3]), field, where, log)) {
    return;
  }
  // Names are compared exactly, so "Price" and "price" are two fields.
  const bool used = std::any_of(fields.begin(), fields.end(),
                                [&](const FieldSpec& f) { return f.name == field.name; });
  if (used) {
    log.Add(where + "field name " + Shown(field.name) + " is used twice");
    return;
  }
  // Checked last, so that a surplus field with another fault still gets its own message. Later
  // surplus fields are dropped silently, as the first entry already makes the whole read fail.
  if (fields.size() == kMaxFields) {
    if (!tooManyReported) {
      log.Add(where + "more than 50 fields");
    }
    tooManyReported = true;
    return;
  }
  fields.push_back(std::move(field));
}

}  // namespace

bool ReadFieldDescription(std::string_view text, std::vector<FieldSpec>& fields, ErrorLog& log) {
  fields.clear();
  // The log may already hold the caller's entries, so success means that the count has not grown,
  // not that it is zero.
  const std::size_t problemsBefore = log.Count();
  // A UTF-8 byte order mark would otherwise become part of the first name or hide a leading "#".
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    text.remove_prefix(3);
  }
  bool tooManyReported = false;
  std::size_t lineNumber = 1;
  while (!text.empty()) {
    // Without a further break, find_first_of gives npos and the line is the whole rest, so the
    // last line needs no line end.
    const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
    const std::string_view afterLine = text.substr(line.size());
    // The blank test comes first because front() needs a line that is not empty. A "#" after a
    // space does not start a comment.
    if (Trimmed(line).empty() || line.front() == '#') {
      text = afterLine.substr(BreakLength(afterLine));
      ++lineNumber;
      continue;
    }
    const std::string where = "ifo line " + std::to_string(lineNumber) + ": ";
    // A quoted name may hold a line break, so the field is read from the
    // text on. The reader's words speak of CSV lines; a description line has
    // its own.
    CsvReader reader(text);
    CsvRecord record;
    ErrorLog readerLog;
    // Only the line where the field began is skipped, so the lines below it are still read on
    // their own.
    if (!reader.Next(record, readerLog)) {
      log.Add(where + "a quoted name is not closed or is followed by other text");
      text = afterLine.substr(BreakLength(afterLine));
      ++lineNumber;
      continue;
    }
    AddField(record, where, fields, tooManyReported, log);
    // Counted before the record is cut off, so that line numbers stay right after a quoted name
    // that holds a line break.
    lineNumber += LineBreaks(text.substr(0, record.textSize));
    text.remove_prefix(record.textSize);
  }
  // When every described line failed, their own messages suffice and this one is not added.
  if (fields.empty() && log.Count() == problemsBefore) {
    log.Add("ifo: no fields are described");
  }
  return log.Count() == problemsBefore;
}

std::string FieldDescriptionText(const std::vector<FieldSpec>& fields) {
  std::string text = "# name,type,width: one field a line, in the order of the CSV header\r\n";
  for (const FieldSpec& field : fields) {
    // Unquoted, a line starting with "#" would be read back as a comment. AppendCsvValue handles
    // the names that need quotes for another reason.
    if (!field.name.empty() && field.name.front() == '#' && !CsvValueNeedsQuotes(field.name)) {
      text += "\"" + field.name + "\"";
    } else {
      AppendCsvValue(field.name, text);
    }
    // The form is not written, so a field read back from this text has the default one.
    text += ',';
    text += FieldTypeName(field.type);
    // A width the description cannot hold is left to its default.
    if (field.width >= 1 && field.width <= kMaxColumnWidth) {
      text += ',';
      text += std::to_string(field.width);
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace tallyo::jconv5
