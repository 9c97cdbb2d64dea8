// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/storage/FileError.h"

#include "model/L10n.h"

#include <QtGlobal>

using namespace Qt::Literals::StringLiterals;

// Turns a failed file step into one sentence for the user: the step picks the wording, in
// Portuguese and English, and the path and the system's reason are filled in afterwards. The text
// is built on each call, so a stored error can be described again after the language changes.
QString FileError::errorDescription() const
{
    // The system's reason comes from the C library in its own locale; it is
    // what a person searches for, so it is shown as it is.
    const QString reason = code != 0 ? qt_error_string(code) : u"?"_s;
    switch (step) {
    // Both texts go to one arg() call, which fills %1 and %2 in a single pass: a path that itself
    // contains "%2" stays as it is, where chained calls would put the reason inside it.
    case Step::CreateFolder:
        return L10n::t(u"Não foi possível criar a pasta %1: %2."_s, u"Couldn't create the folder %1: %2."_s)
            .arg(path, reason);
    case Step::Write:
        return L10n::t(u"Não foi possível salvar o arquivo %1: %2."_s, u"Couldn't save the file %1: %2."_s)
            .arg(path, reason);
    case Step::KeepInvalidCopy:
        return L10n::t(u"Não foi possível guardar uma cópia do arquivo ilegível %1: %2."_s,
                       u"Couldn't keep a copy of the unreadable file %1: %2."_s)
            .arg(path, reason);
    case Step::Remove:
        return L10n::t(QStringLiteral("Não foi possível apagar o arquivo %1: %2."),
                       QStringLiteral("Couldn't remove the file %1: %2."))
            .arg(path, reason);
    // The two link texts state the cause themselves, so the error number is not shown.
    case Step::DanglingLink:
        return L10n::t(u"O arquivo %1 é um link simbólico para um arquivo que não existe; ele não foi alterado."_s,
                       u"The file %1 is a symbolic link to a file that doesn't exist; it was left unchanged."_s)
            .arg(path);
    case Step::ForeignLinkTarget:
        return L10n::t(u"O arquivo %1 é um link simbólico para uma pasta de outro usuário; ele não foi alterado."_s,
                       u"The file %1 is a symbolic link into another user's folder; it was left unchanged."_s)
            .arg(path);
    }
    return {};
}
