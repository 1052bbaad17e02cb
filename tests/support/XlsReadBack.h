#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

/// The cells of sheet \a sheetIndex of the ".XLS" file \a file as python3-xlrd reads them
/// (tests/platform/spreadsheet/xls_dump.py), keyed "row,column" (0-based); each cell object has
/// "type" ("text", "number", "blank"), "value", "format" (the number format) and the font.
/// Needs ARDEVO_SOURCE_DIR (every test executable has it).
inline QMap<QString, QJsonObject> readXlsCells(const QString& file, int sheetIndex = 0)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(ARDEVO_SOURCE_DIR "/tests/platform/spreadsheet/xls_dump.py"), file });
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonObject sheet = QJsonDocument::fromJson(python.readAllStandardOutput())
                                  .object()[QStringLiteral("sheets")][sheetIndex]
                                  .toObject();
    QMap<QString, QJsonObject> cells;
    for (const QJsonValue& v : sheet[QStringLiteral("cells")].toArray())
        cells.insert(QStringLiteral("%1,%2")
                         .arg(v[QStringLiteral("row")].toInt())
                         .arg(v[QStringLiteral("col")].toInt()),
            v.toObject());
    return cells;
}
