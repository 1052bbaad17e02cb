#pragma once

#include <QColor>
#include <QComboBox>
#include <QIcon>
#include <QStringList>

/// A fixed-list combo box whose bound value is a code of the chosen entry rather than its text:
/// the measuring method shows "Superficie interna netta - SIN" and stores "1", a judgement shows
/// "Conforme" and stores 3. Entries without a code store their text (nature, sex, register).
///
/// A value that is no entry's code (a file from elsewhere, an empty field) shows no entry, or the
/// entry set by setUnknownCodeIndex() (the analysis state shows "Da completare" for an empty
/// field); it is rewritten only when the user picks one.
class PageCodeCombo : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged USER true)
    /// The codes of the entries, in entry order; entries beyond the list store their text.
    Q_PROPERTY(QStringList codes READ codes WRITE setCodes)
    /// Shows the value only: no drop-down button, and neither mouse nor keys change it.
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)

public:
    explicit PageCodeCombo(QWidget* parent = nullptr);
    ~PageCodeCombo() override;

    QString code() const;
    void setCode(const QString& code);
    QString codeAt(int index) const;
    /// The entry whose code is \a code, -1 when none.
    int indexOfCode(const QString& code) const;

    QStringList codes() const { return m_codes; }
    void setCodes(const QStringList& codes) { m_codes = codes; }

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    /// An entry's picture: a dot of \a color ringed a shade darker (\a darker as for
    /// QColor::darker()), as the judgements and analysis states show.
    static QIcon dotIcon(const QColor& color, int darker = 130);

    /// The entry shown for a value that is no entry's code (-1, the default: none).
    void setUnknownCodeIndex(int index) { m_unknownCodeIndex = index; }

signals:
    void codeChanged(const QString& code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStringList m_codes;
    bool m_readOnly = false;
    int m_unknownCodeIndex = -1;
};
