#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

/**
 * The small vocabulary in which the survey PDF reader's rules are written, on the page-text lines of
 * PdfPageText (`x,y,#RRGGBB,size,"font","text"`, one line per text run).
 *
 * Every test here is literal on the text of a line, not on parsed coordinates: the column test
 * (6, 114, 122) reads the first six characters ("116.00"), so it fails for every x below 100 because
 * the sixth character is then the comma. Numbers follow the given locale's notation (decimal
 * separator) and never accept thousands separators.
 */
class SurveyTextTerms
{
public:
    explicit SurveyTextTerms(const QLocale& locale = QLocale());

    const QLocale& locale() const { return m_locale; }
    QChar decimalPoint() const { return m_decimal; }

    /// A text that converts to a finite number in the locale's notation; blanks around it are allowed.
    bool isNumber(QStringView text) const;
    /// The number of a text for which isNumber() holds, else 0.
    double toNumber(QStringView text) const;
    /// An integer text in the locale's notation (no decimals); `value` gets it.
    bool isWholeNumber(QStringView text, int* value = nullptr) const;

    /**
     * `ConfrontaNumero`: every "." of `text` becomes the locale's decimal separator, then true when the
     * result is a number from `min` to `max` inclusive. ("114.5" passes (114, 122) in any locale.)
     */
    bool ConfrontaNumero(QStringView text, double min, double max) const;

    /// The column test (n, min, max): ConfrontaNumero on the first n characters of the line.
    bool columnTest(QStringView line, int n, double min, double max) const;

    /**
     * A parcel number: a number, or a text of at most 8 characters that is a number once every "." and
     * every "/" is removed ("123/4" and "1.234" pass in any locale).
     */
    bool isParcelNumber(QStringView value) const;

    /**
     * The income text of a line: what follows the first "Euro" and the character after it, at most 99
     * characters, without any '"' or ".", its first "," replaced by the locale's decimal separator.
     * `...,"Euro 1.234,56"` gives "1234,56" in an Italian locale and "1234.56" in an English one.
     * Empty when the line has no "Euro".
     */
    QString incomeText(QStringView line) const;

    /**
     * The first field rewritten to two decimals: when the first field of the line, with its first "."
     * read as the decimal point, is a number, it is replaced by that number rounded to two decimals
     * with "." as the decimal point ("114.5,..." becomes "114.50,..."). Other lines come back as they are.
     */
    QString withRoundedCoordinate(const QString& line) const;

    /// The fields of a line: split at every comma, empty pieces dropped.
    static QStringList fields(QStringView line);
    /// The value of a line: its last field without quotes (withoutQuotes()); empty for an empty line.
    static QString value(QStringView line);
    /// \a text with every '"' removed, together with the backslash that escapes a quote inside a
    /// run's text (`\"DEL CORSO\"` gives `DEL CORSO`).
    static QString withoutQuotes(QString text);
    /// Upper case one character at a time, so that an index into the result is an index into the text.
    static QString upper(QStringView text);
    /**
     * A land surface in square metres as hectares, ares and centiares: the digits left-padded with "0"
     * to seven and split 3.2.2 (12345 gives "001.23.45"); 1000 ha or more keep every digit of the
     * hectares (12345678 gives "1234.56.78"). Empty for a surface of 0 or less.
     */
    static QString surfaceText(qint64 squareMetres);

private:
    QLocale m_locale;
    QChar m_decimal;
    mutable QString m_scratch;
};
