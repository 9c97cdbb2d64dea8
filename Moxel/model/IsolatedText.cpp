// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/IsolatedText.h"

namespace IsolatedText {

QString name(QStringView name)
{
    QString result;
    result.reserve(name.size() + 2);
    result.append(QChar(firstStrongIsolate));
    int openIsolates = 0;
    for (const QChar c : name) {
        switch (c.unicode()) {
        case u'\u2066': // left-to-right isolate
        case u'\u2067': // right-to-left isolate
        case firstStrongIsolate:
            ++openIsolates;
            break;
        case popDirectionalIsolate:
            if (openIsolates == 0)
                continue;
            --openIsolates;
            break;
        default:
            break;
        }
        result.append(c);
    }
    // Isolates the name leaves open are closed before ours, which must be
    // the one the last terminator closes.
    result.append(QString(openIsolates + 1, QChar(popDirectionalIsolate)));
    return result;
}

} // namespace IsolatedText
