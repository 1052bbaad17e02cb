/*
 * Checks words against a Hunspell dictionary, which works on bytes in its own character set. The
 * constructor picks the converters once from that set; words are then encoded on the way in and
 * suggestions decoded on the way out. When the files cannot be read, the Hunspell object stays
 * null and the queries answer without it.
 */
#include "platform/spell/SpellChecker.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <hunspell.hxx>

struct SpellChecker::Private
{
    std::unique_ptr<Hunspell> hunspell;
    bool utf8 = true;
    QStringEncoder encoder;
    QStringDecoder decoder;

    std::string encode(const QString& text)
    {
        if (utf8)
            return text.toStdString();
        const QByteArray bytes = encoder(text);
        return std::string(bytes.constData(), size_t(bytes.size()));
    }
    QString decode(const std::string& text)
    {
        if (utf8)
            return QString::fromStdString(text);
        return decoder(QByteArrayView(text.data(), qsizetype(text.size())));
    }
};

SpellChecker::SpellChecker(const QString& folder, const QString& baseName)
    : d(std::make_unique<Private>())
{
    const QString aff = QDir(folder).filePath(baseName + QStringLiteral(".aff"));
    const QString dic = QDir(folder).filePath(baseName + QStringLiteral(".dic"));
    if (!QFileInfo(aff).isReadable() || !QFileInfo(dic).isReadable())
        return;
    d->hunspell
        = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    const QString encoding = QString::fromStdString(d->hunspell->get_dict_encoding());
    d->utf8 = encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
    if (!d->utf8) {
        d->encoder = QStringEncoder(encoding.toLatin1().constData());
        d->decoder = QStringDecoder(encoding.toLatin1().constData());
        // A character set unknown to Qt makes both converters fall back together, so encoding and
        // decoding stay each other's inverse.
        if (!d->encoder.isValid() || !d->decoder.isValid()) {
            d->encoder = QStringEncoder(QStringEncoder::Latin1);
            d->decoder = QStringDecoder(QStringDecoder::Latin1);
        }
    }
}

SpellChecker::~SpellChecker() = default;

bool SpellChecker::isValid() const { return d->hunspell != nullptr; }

bool SpellChecker::isCorrect(const QString& word) const
{
    // Without a dictionary each word counts as correct, so a caller that skips isValid() sees no
    // false errors.
    if (word.isEmpty() || !d->hunspell)
        return true;
    return d->hunspell->spell(d->encode(word));
}

QStringList SpellChecker::suggestions(const QString& word) const
{
    QStringList out;
    if (!d->hunspell || word.isEmpty())
        return out;
    for (const std::string& s : d->hunspell->suggest(d->encode(word))) {
        out << d->decode(s);
        // Hunspell puts its likeliest corrections first, so stopping at eight drops the weakest
        // ones.
        if (out.size() == 8)
            break;
    }
    return out;
}

QString SpellChecker::systemFolder() { return QStringLiteral("/usr/share/hunspell"); }

std::unique_ptr<SpellChecker> SpellChecker::italian(const QString& folder)
{
    auto checker
        = std::make_unique<SpellChecker>(folder.isEmpty() ? systemFolder() : folder, QStringLiteral("it_IT"));
    // The caller gets null instead of a checker that would accept everything.
    if (!checker->isValid())
        return nullptr;
    return checker;
}
