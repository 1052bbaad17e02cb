#pragma once

// Survey PDFs drawn by reportlab once per test run, in a folder that lives as long as the run.

#include "importers/surveypdf/SurveyFixtures.h"

#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace surveyimport {

inline survey::Layout layoutNamed(const char* name)
{
    for (const survey::Layout& layout : survey::layouts()) {
        if (QLatin1String(layout.name) == QLatin1String(name))
            return layout;
    }
    return {};
}

/// The pages of the surveys by name: the layouts of the reader's fixtures, and "long_name", a
/// building survey of a municipality whose name is longer than the property field.
inline QList<QList<survey::Run>> surveyPages(const char* name)
{
    if (QLatin1String(name) == QLatin1String("long_name")) {
        return { {
            { 30,
                "1. Immobili siti nel Comune di SANT'ANTONIO DI UN NOME MOLTO LUNGO DAVVERO (Codice Z100)" },
            { 30, "Catasto Fabbricati" },
            { 38, "1" },
            { 116, "4" },
            { 165, "12" },
            { 306, "A/2" },
        } };
    }
    return layoutNamed(name).pages;
}

/// The path of the survey PDF \a name, drawn on first use.
inline QString surveyPdf(const char* name)
{
    static QTemporaryDir dir;
    static QHash<QString, QString> drawn;
    const QString key = QLatin1String(name);
    if (!drawn.contains(key)) {
        const QString path = dir.filePath(key + QStringLiteral(".pdf"));
        QString error;
        if (!testpdf::drawPages(surveyPages(name), path, &error)) {
            ADD_FAILURE() << error.toStdString();
            return path;
        }
        drawn.insert(key, path);
    }
    return drawn.value(key);
}

} // namespace surveyimport
