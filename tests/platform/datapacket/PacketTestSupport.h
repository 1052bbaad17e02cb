/*
 * Supports the packet tests with helpers that check value types, compare two packets and look for
 * non-ASCII bytes. Both expect helpers give up at the first size mismatch, but a fatal check
 * returns from the helper only, so the calling test carries on after it.
 */
#pragma once

#include "platform/dataset/DataPacket.h"

#include <QString>
#include <gtest/gtest.h>

namespace dataset {

inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

/// Every non-null value of \a packet has the canonical type of its field.
inline void expectCanonicalTypes(const DataPacket& packet)
{
    for (const QVariantList& row : packet.rows) {
        // The sizes must match before the loop, since fields is indexed by the position in the
        // row.
        ASSERT_EQ(row.size(), packet.fields.size());
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (row[i].isValid()) {
                EXPECT_EQ(row[i].metaType(), valueMetaType(packet.fields[i].type))
                    << packet.fields[i].name.toStdString();
            }
        }
    }
}

/// Field definitions, rows (value types included), counter and params are equal.
inline void expectSamePacket(const DataPacket& actual, const DataPacket& expected)
{
    ASSERT_EQ(actual.fields.size(), expected.fields.size());
    for (qsizetype i = 0; i < actual.fields.size(); ++i)
        EXPECT_TRUE(actual.fields[i] == expected.fields[i])
            << "field " << expected.fields[i].name.toStdString();
    EXPECT_EQ(actual.autoIncValue, expected.autoIncValue);
    EXPECT_EQ(actual.params, expected.params);
    ASSERT_EQ(actual.rows.size(), expected.rows.size());
    for (qsizetype r = 0; r < actual.rows.size(); ++r) {
        ASSERT_EQ(actual.rows[r].size(), expected.rows[r].size());
        for (qsizetype i = 0; i < actual.rows[r].size(); ++i) {
            const QVariant& a = actual.rows[r][i];
            const QVariant& e = expected.rows[r][i];
            EXPECT_EQ(a.isValid(), e.isValid()) << "row " << r << " field " << i;
            if (a.isValid() && e.isValid()) {
                // The type is compared apart from the value because QVariant equality can hold
                // across numeric types: an int 1 equals a qlonglong 1.
                EXPECT_EQ(a.metaType(), e.metaType()) << "row " << r << " field " << i;
                EXPECT_EQ(a, e) << "row " << r << " field " << i << ": " << a.toString().toStdString()
                                << " vs " << e.toString().toStdString();
            }
        }
    }
}

inline bool isAscii(const QByteArray& bytes)
{
    for (const char c : bytes) {
        // char may be signed, so without the cast byte 0xE8 could compare as -24 and pass for
        // ASCII.
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace dataset
