/*
 * Encodes Base64 through QByteArray::toBase64. The decoder maps each character to its 6-bit value,
 * with "=" as 64, and turns each group of four into up to three bytes. Base64EncodeText treats
 * each character below 256 as a single byte.
 */
#include "core/util/modRadix64.h"

static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

QString Base64Encode(const QByteArray &data) { return QString::fromLatin1(data.toBase64()); }

std::optional<QString> Base64EncodeText(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return std::nullopt;
        bytes += char(c.unicode());
    }
    return Base64Encode(bytes);
}

std::optional<QByteArray> Base64Decode(const QString &text)
{
    // -1 marks a character outside the alphabet and "=", and any such character rejects the whole
    // text.
    short rev[256];
    for (short &r : rev)
        r = -1;
    for (int i = 0; i < 64; ++i)
        rev[static_cast<unsigned char>(kAlphabet[i])] = short(i);
    rev[static_cast<unsigned char>('=')] = 64;

    const int m = text.size();
    // Three bytes are reserved for each full group, and the array grows if a group needs more
    // room.
    QByteArray out(m / 4 * 3, '\0');
    int pos = 0;
    int c[4];
    int k = 0;
    for (QChar ch : text) {
        if (ch.unicode() > 0xFF || rev[ch.unicode()] < 0)
            return std::nullopt;
        c[k++] = rev[ch.unicode()];
        if (k < 4)
            continue;
        k = 0;
        if (pos + 3 > out.size())
            out.resize(pos + 3);
        out[pos] = char((((c[0] & 63) << 2) | ((c[1] >> 4) & 3)) & 0xFF);
        out[pos + 1] = char((((c[1] & 15) << 4) | ((c[2] >> 2) & 15)) & 0xFF);
        out[pos + 2] = char((((c[2] & 3) << 6) | c[3]) & 0xFF);
        // Padding trims the group: a fourth value of 64 drops the third byte, and a third value of
        // 64 also drops the second. So "QQ==" yields the single byte 'A'.
        if (c[3] == 64) {
            out.chop(1);
            pos += 2;
        } else {
            pos += 3;
        }
        if (c[2] == 64) {
            out.chop(1);
            pos -= 1;
        }
    }
    return out;
}
