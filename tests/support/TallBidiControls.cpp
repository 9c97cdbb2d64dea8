// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TallBidiControls.h"

#include "TempHome.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace TallBidiControls {

QString family()
{
    return QStringLiteral(MOXEL_TALL_BIDI_CONTROLS_FAMILY);
}

QString writeFontConfiguration(const QString &folder)
{
    const QDir place(folder);
    const QString file = place.filePath(u"fonts.conf"_s);
    // The cache folder comes first, so fontconfig writes the new folder's
    // cache there and not into the machine's or the user's.
    const QString text = uR"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <cachedir>%1</cachedir>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>%2</dir>
  <alias binding="strong">
    <family>Inter</family>
    <accept><family>%3</family></accept>
  </alias>
</fontconfig>
)"_s.arg(place.filePath(u"cache"_s), QStringLiteral(MOXEL_TALL_BIDI_CONTROLS_DIR), family());
    return TempHome::writeFile(file, text.toUtf8()) ? file : QString();
}

} // namespace TallBidiControls
