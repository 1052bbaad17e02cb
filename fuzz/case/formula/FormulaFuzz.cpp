#include "case/core/CalcolaEspressione.h"

#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>

// The first byte picks the decimal separator ("." or else ","), the rest is the formula in UTF-8. Besides
// crashes, the target traps on any outcome the evaluator promises never to give.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QChar separator = data[0] == '.' ? QChar(u'.') : QChar(u',');
    const QString formula
        = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    double value = 0;
    bool failed = false;
    QString message;
    CalcolaEspressione(formula, separator, value, failed, message);

    if (!std::isfinite(value))
        __builtin_trap();
    if (!message.isEmpty() && (!failed || !message.startsWith(QStringLiteral("Errore: "))))
        __builtin_trap();

    // A second evaluation must not see anything of the first.
    double again = 0;
    bool failedAgain = false;
    QString messageAgain;
    CalcolaEspressione(formula, separator, again, failedAgain, messageAgain);
    if (failedAgain != failed || messageAgain != message || (!failed && again != value))
        __builtin_trap();
    return 0;
}
