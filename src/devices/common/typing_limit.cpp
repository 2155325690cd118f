#include "devices/common/typing_limit.h"

#include "link/setting_rules.h"

#include <QLineEdit>
#include <QValidator>

namespace {
// QLineEdit's own default, its largest length.
const int kUnlimitedLength = 32767;

class TTypingValidator : public QValidator
{
public:
    TTypingValidator(int maxLength, QObject *parent) : QValidator(parent), FMaxLength(maxLength) {}

    State validate(QString &input, int &) const override
    {
        return input.size() <= FMaxLength && !HoldsLineEnd(input) ? Acceptable : Invalid;
    }

private:
    int FMaxLength;
};
} // namespace

void LimitTyping(QLineEdit *edit, int maxLength)
{
    edit->setValidator(new TTypingValidator(maxLength, edit));
    edit->setMaxLength(kUnlimitedLength);
}
