#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <concepts>
#include <ostream>
#include <string>
#include <string_view>

namespace tallyo::testing {

// A row of a test table that carries its own name. Rows derive from it and
// give the name first:
//
//   struct KindCase : NamedCase {
//     bool isFile;
//   };
//   INSTANTIATE_TEST_SUITE_P(Kinds, KindTest, ::testing::Values(KindCase{"File", true}),
//                            CaseName());
struct NamedCase {
  const char* name;
};

// Names each test of a table after its row: the name as it stands, so the
// names of such a table hold letters, digits and underscores only.
struct CaseName {
  template <std::derived_from<NamedCase> Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

// A test list and a failure show a row by its name.
template <std::derived_from<NamedCase> Case>
void PrintTo(const Case& row, std::ostream* out) {
  *out << row.name;
}

// A test name made of a text for a table whose rows are texts: the letters
// and digits, each run of other characters one underscore, none at either
// end. "Stream write error" gives "Stream_write_error", "link-to-file"
// gives "link_to_file"; the empty text gives "Empty" and one with neither
// letters nor digits "Blank".
inline std::string TestNameFrom(std::string_view text) {
  std::string name;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      name += c;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  if (!name.empty() && name.back() == '_') {
    name.pop_back();
  }
  if (name.empty()) {
    return text.empty() ? "Empty" : "Blank";
  }
  return name;
}

}  // namespace tallyo::testing
