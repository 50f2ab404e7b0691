#include "platform/win32/command_line.h"

#include <algorithm>
#include <cctype>

namespace tallyo::platform {

namespace {

bool HoldsAnyOf(std::string_view text, std::string_view characters) {
  return text.find_first_of(characters) != std::string_view::npos;
}

bool HoldsControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 32 && c != '\t'; });
}

// What the interpreter takes for the end of an argument or a command of its own.
constexpr std::string_view kBatchSpecials = " \t,;=&|<>^()";

std::string InQuotes(std::string_view text) {
  std::string quoted = "\"";
  quoted += text;
  quoted += '"';
  return quoted;
}

}  // namespace

std::string QuoteForCrt(std::string_view argument) {
  if (!argument.empty() && !HoldsAnyOf(argument, " \t\"")) {
    return std::string(argument);
  }
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Each backslash before a quote is doubled, and the quote escaped.
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted += c;
  }
  // Backslashes before the closing quote are doubled, so it stays a quote.
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

std::optional<std::string> CrtCommandLine(std::string_view program,
                                          const std::vector<std::string>& arguments) {
  if (program.find('"') != std::string_view::npos) {
    return std::nullopt;
  }
  std::string line =
      program.empty() || HoldsAnyOf(program, " \t") ? InQuotes(program) : std::string(program);
  for (const std::string& argument : arguments) {
    line += ' ';
    line += QuoteForCrt(argument);
  }
  return line;
}

bool IsBatchFile(std::string_view program) {
  const std::size_t end = program.find_last_not_of(". ");
  if (end == std::string_view::npos || end < 3) {
    return false;
  }
  std::string extension(program.substr(end - 3, 4));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".bat" || extension == ".cmd";
}

std::optional<std::string> BatchCommandLine(std::string_view batchFile,
                                            const std::vector<std::string>& arguments) {
  auto unsafe = [](std::string_view piece) {
    return HoldsAnyOf(piece, "%\"") || HoldsControlCharacter(piece);
  };
  if (unsafe(batchFile) ||
      std::any_of(arguments.begin(), arguments.end(),
                  [&](const std::string& argument) { return unsafe(argument); })) {
    return std::nullopt;
  }
  // Inside double quotes the interpreter's special characters are plain
  // text; outside them no piece holds one.
  std::string line = InQuotes(batchFile);
  for (const std::string& argument : arguments) {
    line += ' ';
    line +=
        argument.empty() || HoldsAnyOf(argument, kBatchSpecials) ? InQuotes(argument) : argument;
  }
  return line;
}

}  // namespace tallyo::platform
