// SPDX-License-Identifier: GPL-3.0-or-later
#include "JsonLine.h"

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

void Escape(QString& out, char16_t c) { out += QStringLiteral("\\u%1").arg(unsigned(c), 4, 16, QLatin1Char('0')); }

}  // namespace

QString JsonString(QStringView text) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'"': out += QLatin1String("\\\""); continue;
        case u'\\': out += QLatin1String("\\\\"); continue;
        case u'\b': out += QLatin1String("\\b"); continue;
        case u'\f': out += QLatin1String("\\f"); continue;
        case u'\n': out += QLatin1String("\\n"); continue;
        case u'\r': out += QLatin1String("\\r"); continue;
        case u'\t': out += QLatin1String("\\t"); continue;
        default: break;
        }
        if (c < 0x20) {
            Escape(out, c);
        } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1].unicode())) {
            out += text[i];
            out += text[++i];
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            Escape(out, c);
        } else {
            out += text[i];
        }
    }
    out += u'"';
    return out;
}

QString JsonStringArray(const QStringList& texts) {
    QStringList items;
    items.reserve(texts.size());
    for (const QString& text : texts) items << JsonString(text);
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}
