/*
 * Gives line edits a validator that refuses line breaks and NUL characters.
 */
#include "ui/single_line_text.h"

#include <QLineEdit>
#include <QValidator>

namespace tallyo {

namespace {

class SingleLineValidator : public QValidator {
 public:
  using QValidator::QValidator;

  // Invalid, unlike Intermediate, makes QLineEdit reject the edit; empty text is Acceptable.
  State validate(QString& input, int&) const override {
    for (const QChar c : input) {
      if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0)) {
        return Invalid;
      }
    }
    return Acceptable;
  }
};

}  // namespace

void KeepOnOneLine(std::initializer_list<QLineEdit*> fields) {
  for (QLineEdit* field : fields) {
    // setValidator takes no ownership; the field deletes the validator as its parent.
    field->setValidator(new SingleLineValidator(field));
  }
}

}  // namespace tallyo
