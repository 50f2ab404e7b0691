/*
 * Compares messages with the text made for the error box, where the last byte decides: '/' (47)
 * lies just above '.' (46) and gains a full stop, '-' (45) does not, and an empty message stays
 * empty.
 */
#include "core/error_box.h"

#include <gtest/gtest.h>

namespace tallyo {
namespace {

TEST(ErrorBoxText, AddsAFullStopAfterACharacterAboveTheFullStop) {
  // The byte 0xe9 is negative where char is signed, so its row passes only if bytes are compared
  // as unsigned.
  const struct {
    std::string message;
    std::string text;
  } cases[] = {
      {"", ""},
      {"Stream write error", "Stream write error."},
      {"Cannot create file 9", "Cannot create file 9."},
      {"Done.", "Done."},
      {"Stop!", "Stop!"},
      {"(in brackets)", "(in brackets)"},
      {"ends in a blank ", "ends in a blank "},
      {"ends in a dash -", "ends in a dash -"},
      {"ends in a slash /", "ends in a slash /."},
      {"ends in a byte above 127 \xe9", "ends in a byte above 127 \xe9."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorBoxText(c.message), c.text) << "message: " << c.message;
  }
}

}  // namespace
}  // namespace tallyo
