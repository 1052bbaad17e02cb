/*
 * Turns a table description into the bytes of a data file and its blob file. The data file is a
 * 512-byte header, 768 bytes per column definition and then rows of equal size; offsets() fixes
 * where each field lies, and write() uses it for definitions and rows alike. Memo and binary
 * values go to the blob file through addChain(), and the row keeps only the number of their first
 * block. Numbers are stored low byte first.
 */
#pragma once

// A test-only writer of file tables, laid out by the same public facts the reader follows
// (src/platform/isamtable/README.md). It writes what the tests need, and lets them break it.

#include "platform/dataset/DataPacketText.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <cstring>
#include <vector>

namespace isamwriter {

struct Column
{
    QByteArray name;
    int type = 1; // the table's type code
    int length = 0; // strings only
};

// Keeps the low 16 bits of the value; the array must already reach at + 1.
inline void putU16(QByteArray& b, qsizetype at, quint32 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

inline void putU32(QByteArray& b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

inline void putDouble(QByteArray& b, qsizetype at, double d)
{
    quint64 bits;
    // Takes the bits unchanged, so the shifts below can order the bytes whatever the machine's own
    // byte order.
    std::memcpy(&bits, &d, sizeof d);
    for (int i = 0; i < 8; ++i)
        b[at + i] = char((bits >> (8 * i)) & 0xFF);
}

inline int sizeOf(const Column& c)
{
    switch (c.type) {
    case 1:
        return c.length;
    case 2:
    case 6:
    case 7430:
        return 4;
    case 4:
        return 1;
    case 5:
        return 2;
    // Doubles fill all 8 bytes. Types 3 and 7431 also occupy 8, of which write() sets the first
    // four to a block number.
    default:
        return 8;
    }
}

struct Table
{
    std::vector<Column> columns;
    std::vector<std::vector<QVariant>> rows;
    std::vector<bool> deleted; // per row, optional
    static constexpr int kBlock = 512;

    std::vector<int> offsets() const
    {
        std::vector<int> out;
        // Fields start after a 26-byte row header, whose first two bytes hold the deleted flag.
        // Columns of 4 and 28 bytes give 26, 30 and a row size of 58.
        int at = 26;
        for (const Column& c : columns) {
            out.push_back(at);
            at += sizeOf(c);
        }
        out.push_back(at); // the row size
        return out;
    }

    // Appends a chain for \a bytes to \a blb, returns its first block.
    static quint32 addChain(QByteArray& blb, const QByteArray& bytes)
    {
        // With block 0 never handed out, a 0 in a row or a link can mean none.
        if (blb.isEmpty())
            blb = QByteArray(kBlock, '\0'); // block 0 stays empty
        const int room = kBlock - 18;
        const auto first = quint32(blb.size() / kBlock);
        qsizetype done = 0;
        quint32 prev = 0;
        // Runs at least once, so empty bytes still get a block. 700 bytes make two: 494 with next
        // set, then 206 with next 0.
        do {
            const auto index = quint32(blb.size() / kBlock);
            const qsizetype n = std::min<qsizetype>(room, bytes.size() - done);
            QByteArray block(kBlock, '\0');
            putU32(block, 0, prev);
            putU32(block, 4, done + n < bytes.size() ? index + 1 : 0);
            putU16(block, 8, quint32(n));
            // The total stands in the first block only; later ones leave it 0.
            if (index == first)
                putU32(block, 14, quint32(bytes.size()));
            std::memcpy(block.data() + 18, bytes.constData() + done, std::size_t(n));
            blb += block;
            done += n;
            prev = index;
        } while (done < bytes.size());
        return first;
    }

    // Writes NAME.DAT into \a dat and NAME.BLB into \a blb.
    void write(QByteArray& dat, QByteArray& blb) const
    {
        const std::vector<int> off = offsets();
        const int rowSize = off.back();
        dat = QByteArray(0x200 + qsizetype(columns.size()) * 768, '\0');
        blb.clear();
        quint32 live = 0;
        // Rows past the end of deleted count as live.
        for (std::size_t r = 0; r < rows.size(); ++r)
            live += (r < deleted.size() && deleted[r]) ? 0 : 1;
        putU32(dat, 0x29, live);
        putU16(dat, 0x2D, quint32(rowSize));
        putU16(dat, 0x2F, quint32(columns.size()));
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const qsizetype at = 0x200 + qsizetype(i) * 768;
            putU16(dat, at, quint32(i + 1));
            // The name has 162 bytes before the type code at 0xA4, which would overwrite part of a
            // longer one.
            std::memcpy(
                dat.data() + at + 2, columns[i].name.constData(), std::size_t(columns[i].name.size()));
            putU16(dat, at + 0xA4, quint32(columns[i].type));
            putU16(dat, at + 0xA6, quint32(columns[i].length));
            putU16(dat, at + 0xAC, quint32(off[i]));
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            QByteArray row(rowSize, '\0');
            // Only the flag changes: a deleted row keeps its place and its values.
            if (r < deleted.size() && deleted[r])
                putU16(row, 0, 1);
            for (std::size_t i = 0; i < columns.size() && i < rows[r].size(); ++i) {
                const QVariant& v = rows[r][i];
                const int at = off[i];
                // A null, like a value absent from a short row, stays as zero bytes.
                if (v.isNull())
                    continue;
                switch (columns[i].type) {
                case 1: {
                    // Cut to the column's length so that it can't run into the next field; a
                    // string of full length has no terminator.
                    const QByteArray text = dataset::toCp1252(v.toString()).left(columns[i].length);
                    std::memcpy(row.data() + at, text.constData(), std::size_t(text.size()));
                    break;
                }
                case 2:
                    // Day 1 is 1 January of year 1, which leaves 0 free for null.
                    putU32(row, at, quint32(QDate(1, 1, 1).daysTo(v.toDate()) + 1));
                    break;
                case 3:
                case 7431: {
                    const QByteArray bytes
                        = columns[i].type == 3 ? v.toByteArray() : dataset::toCp1252(v.toString());
                    putU32(row, at, addChain(blb, bytes));
                    break;
                }
                case 4:
                    row[at] = v.toBool() ? 1 : 0;
                    break;
                case 5:
                    // The mask keeps the two's complement form of negatives: -2 becomes 0xFFFE.
                    putU16(row, at, quint32(v.toInt()) & 0xFFFF);
                    break;
                case 6:
                case 7430:
                    putU32(row, at, quint32(v.toInt()));
                    break;
                case 7:
                case 11:
                case 5383:
                    putDouble(row, at, v.toDouble());
                    break;
                default:
                    break;
                }
            }
            dat += row;
        }
    }
};

} // namespace isamwriter
