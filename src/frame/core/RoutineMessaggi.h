#pragma once

#include <QList>
#include <QString>

/// The message boxes of the program: one information box, one error box and three questions.
/// Every box goes through MessageBoxSeam, so that tests can record and answer them; the widget
/// implementation is installed by the program's main routine (frame/RoutineMessaggi.h).

/// A button of a message box. The numeric value is the box's modal result.
enum class MessageButton {
    Ok = 1,
    Cancel = 2,
    Yes = 6,
    No = 7,
};

/// Modal results of the boxes.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

/// The kind of a box, which gives its caption and icon.
enum class MessageKind {
    Information, ///< "Informazione"
    Error, ///< "Errore"
    Confirmation, ///< "Conferma"
};

/// One box as the program asks for it.
struct MessageBoxRequest
{
    MessageKind kind = MessageKind::Information;
    QString caption; ///< "Informazione", "Errore" or "Conferma"
    QString text; ///< already punctuated (see conFinalePunteggiato())
    QList<MessageButton> buttons; ///< in display order
    MessageButton defaultButton = MessageButton::Ok;
    bool beep = false; ///< the error box plays the default sound first

    friend bool operator==(const MessageBoxRequest&, const MessageBoxRequest&) = default;
};

/// The one way to show a message box. The instance is process-wide; a test puts a recording
/// instance in place and takes it away again (tests/support/ScriptedMessageBoxes.h).
class MessageBoxSeam
{
public:
    virtual ~MessageBoxSeam();
    /// Shows the box modally and returns the modal result of the pressed button; a box closed
    /// without a button gives mrCancel.
    virtual int show(const MessageBoxRequest& request) = 0;

    /// The current instance; never null (before any is installed, a fallback writes the box to
    /// standard error and answers with its default button).
    static MessageBoxSeam& instance();
    /// Installs \a seam (not owned; nullptr puts the fallback back) and returns the previous one.
    static MessageBoxSeam* setInstance(MessageBoxSeam* seam);
};

/// The final punctuation rule: "." is appended unless the text is empty or its last character
/// is ".", "?" or "!". Only the last character counts, so a text ending in a line break or a
/// blank gets the "." too.
///
/// Examples: "Parametro non valido" → "Parametro non valido."; "Salvare?" unchanged;
/// "Errore\r\n" → "Errore\r\n.".
QString conFinalePunteggiato(const QString& text);

/// Information box, OK.
void MostraMessaggio(const QString& text);

/// The notice of a command whose subject is not part of the program yet (the box adds the ".").
inline const QString kTestoNonDisponibile = QStringLiteral("Funzione non ancora disponibile");
/// Shows kTestoNonDisponibile in an information box.
void MostraFunzioneNonDisponibile();
/// Error box, OK, after the default sound.
void MostraErrore(const QString& text);
/// Confirmation with OK and Cancel: true only for OK.
bool ChiediOkAnnulla(const QString& text, MessageButton defaultButton = MessageButton::Ok);
/// Confirmation with Yes and No: true only for Yes.
bool ChiediSiNo(const QString& text, MessageButton defaultButton = MessageButton::Yes);
/// Confirmation with Yes, No and Cancel: mrYes, mrNo or mrCancel.
int ChiediSiNoAnnulla(const QString& text, MessageButton defaultButton = MessageButton::Yes);
