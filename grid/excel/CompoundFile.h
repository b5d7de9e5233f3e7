#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

class QIODevice;

// A writer of OLE2 compound files (version 3: 512-byte sectors), the container of an
// Excel 97-2003 workbook. It holds streams at the top level only, which is all a
// workbook needs. No mini stream is written: a stream shorter than the mini-stream
// cutoff (4096 bytes) is padded with zero bytes to that size, so that every stream lives
// in ordinary sectors; the formats stored here end with their own end marker and ignore
// what follows it.
class CompoundFile
{
public:
    static constexpr int SectorSize = 512;
    static constexpr int MiniStreamCutoff = 4096;

    // Adds a stream under the root storage. Names are at most 31 UTF-16 units and unique
    // (without case); returns false otherwise.
    bool addStream(const QString &name, const QByteArray &data);

    // Writes the whole file. Returns false with a reason when the device refuses a write.
    bool write(QIODevice *device, QString *error = nullptr) const;

    // Size of the file write() produces, in bytes.
    qint64 fileSize() const;

private:
    struct Stream {
        QString name;
        QByteArray data;
    };
    struct Layout {
        quint32 dataSectors = 0, dirSectors = 0, fatSectors = 0, difatSectors = 0;
        quint32 total() const { return dataSectors + dirSectors + fatSectors + difatSectors; }
    };
    Layout layout() const;
    static quint32 sectorsFor(qint64 bytes);
    static qint64 paddedSize(qint64 bytes);
    QVector<Stream> m_streams;
};
