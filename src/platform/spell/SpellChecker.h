#pragma once

#include <QString>
#include <QStringList>
#include <memory>

/// A spelling dictionary (Hunspell: an .aff and a .dic file of one language).
///
/// Words are checked as they stand: the caller splits the text into words. Not thread-safe;
/// one checker per thread.
class SpellChecker
{
public:
    /// Loads the dictionary \a baseName (".aff" and ".dic" appended) from \a folder.
    SpellChecker(const QString& folder, const QString& baseName);
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    /// False when the dictionary's files are missing or unreadable.
    bool isValid() const;

    /// True when \a word is spelt correctly (an empty word is).
    bool isCorrect(const QString& word) const;
    /// Up to a handful of corrections for \a word, best first.
    QStringList suggestions(const QString& word) const;

    /// The folder of the system's dictionaries ("/usr/share/hunspell").
    static QString systemFolder();
    /// The Italian dictionary of \a folder (systemFolder() when empty), or null when it is not
    /// installed.
    static std::unique_ptr<SpellChecker> italian(const QString& folder = QString());

private:
    struct Private;
    std::unique_ptr<Private> d;
};
