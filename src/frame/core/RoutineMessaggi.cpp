/*
 * Turns each message of the program into one box request and passes it to a replaceable
 * process-wide seam. The public functions choose the kind, the buttons and the default, ask() adds
 * caption and punctuation, and the modal result travels back through it; the question functions
 * then reduce that result to a bool or to one of three values. The seam is looked up again for
 * every box, so a change takes effect from the next one.
 */
#include "frame/core/RoutineMessaggi.h"

#include <cstdio>

namespace {

// Used while no widget implementation is installed (a headless tool, a unit test that forgot
// its recorder): the box must still be visible somewhere and must not block.
class StandardErrorSeam final : public MessageBoxSeam
{
public:
    int show(const MessageBoxRequest& request) override
    {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(request.caption), qPrintable(request.text));
        return static_cast<int>(request.defaultButton);
    }
};

StandardErrorSeam g_fallback;
MessageBoxSeam* g_seam = nullptr;

QString captionOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information:
        return QStringLiteral("Informazione");
    case MessageKind::Error:
        return QStringLiteral("Errore");
    case MessageKind::Confirmation:
        return QStringLiteral("Conferma");
    }
    return {};
}

int ask(MessageKind kind, const QString& text, QList<MessageButton> buttons, MessageButton defaultButton,
    bool beep = false)
{
    // A default that is not among the buttons gives way to the first one: ChiediSiNo() called with
    // Ok preselects Yes. The list must hold at least one button, because first() needs an element.
    if (!buttons.contains(defaultButton))
        defaultButton = buttons.first();
    const MessageBoxRequest request { kind, captionOf(kind), conFinalePunteggiato(text), std::move(buttons),
        defaultButton, beep };
    return MessageBoxSeam::instance().show(request);
}

} // namespace

MessageBoxSeam::~MessageBoxSeam() = default;

MessageBoxSeam& MessageBoxSeam::instance() { return g_seam ? *g_seam : g_fallback; }

MessageBoxSeam* MessageBoxSeam::setInstance(MessageBoxSeam* seam)
{
    // The raw pointer is returned, nullptr while the fallback is active, so handing it back later
    // restores exactly the earlier state.
    MessageBoxSeam* previous = g_seam;
    g_seam = seam;
    return previous;
}

QString conFinalePunteggiato(const QString& text)
{
    if (text.isEmpty())
        return text;
    const QChar last = text.back();
    if (last == QLatin1Char('.') || last == QLatin1Char('?') || last == QLatin1Char('!'))
        return text;
    return text + QLatin1Char('.');
}

void MostraMessaggio(const QString& text)
{
    ask(MessageKind::Information, text, { MessageButton::Ok }, MessageButton::Ok);
}

void MostraFunzioneNonDisponibile() { MostraMessaggio(kTestoNonDisponibile); }

void MostraErrore(const QString& text)
{
    ask(MessageKind::Error, text, { MessageButton::Ok }, MessageButton::Ok, true);
}

bool ChiediOkAnnulla(const QString& text, MessageButton defaultButton)
{
    return ask(MessageKind::Confirmation, text, { MessageButton::Ok, MessageButton::Cancel }, defaultButton)
        == mrOk;
}

bool ChiediSiNo(const QString& text, MessageButton defaultButton)
{
    return ask(MessageKind::Confirmation, text, { MessageButton::Yes, MessageButton::No }, defaultButton)
        == mrYes;
}

int ChiediSiNoAnnulla(const QString& text, MessageButton defaultButton)
{
    const int result = ask(MessageKind::Confirmation, text,
        { MessageButton::Yes, MessageButton::No, MessageButton::Cancel }, defaultButton);
    // Every result other than Yes or No counts as Cancel, so callers have just three cases to
    // handle.
    return result == mrYes || result == mrNo ? result : mrCancel;
}
