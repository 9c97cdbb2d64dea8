// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whether a bundle on disk is an acceptable copy of this application, and
// the fingerprint that pins down its content.

#include "update/AppUpdater.h"

#include "model/L10n.h"
#include "update/BundleManifest.h"
#include "update/BundleTree.h"
#include "update/CodeSignature.h"
#include "update/Ed25519.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <gnu/libc-version.h>

using namespace Qt::StringLiterals;

namespace {

// The usable numbers of a dotted version: whole decimal pieces, others
// skipped; at most three.
QList<int> versionNumbers(const QString &text)
{
    QList<int> numbers;
    for (const QString &piece : text.split(u'.', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = piece.toInt(&ok, 10);
        if (ok && value >= 0 && !piece.startsWith(u'+'))
            numbers.append(value);
    }
    return numbers;
}

std::array<int, 3> triple(const QList<int> &numbers)
{
    return {numbers.value(0, 0), numbers.value(1, 0), numbers.value(2, 0)};
}

bool executableInsideBundle(const QString &bundle, const BundleManifest &manifest)
{
    if (manifest.identifier != QString::fromLatin1(AppUpdater::bundleIdentifier) || manifest.executable.isEmpty())
        return false;
    const QFileInfo executable(QDir(bundle).filePath(manifest.executable));
    if (!executable.isFile() || !executable.isExecutable())
        return false;
    const QString resolvedBundle = QFileInfo(bundle).canonicalFilePath();
    const QString resolvedExecutable = executable.canonicalFilePath();
    return !resolvedBundle.isEmpty() && resolvedExecutable.startsWith(resolvedBundle + u'/');
}

} // namespace

QString AppUpdater::runningGlibcVersion()
{
    return QString::fromLatin1(gnu_get_libc_version());
}

UpdateResult<void> AppUpdater::validateBundle(const QString &bundle, const std::optional<QByteArray> &expectedPublisher,
                                              const std::optional<QString> &version, const QString &runningGlibc)
{
    const std::optional<BundleManifest> manifest = BundleManifest::read(bundle);
    if (!manifest || !executableInsideBundle(bundle, *manifest))
        return AppUpdaterError::missingBundle();

    if (version && manifest->version != *version)
        return AppUpdaterError::downloadFailed(
            L10n::t(u"Versão do pacote inesperada."_s, u"Unexpected package version."_s));

    if (manifest->minimumGlibc.isString()) {
        const QList<int> needed = versionNumbers(manifest->minimumGlibc.toString());
        if (needed.isEmpty() || triple(versionNumbers(runningGlibc)) < triple(needed))
            return AppUpdaterError::downloadFailed(
                L10n::t(u"Esta atualização exige uma versão mais recente da glibc."_s,
                        u"This update requires a newer glibc version."_s));
    }

    if (expectedPublisher && !Ed25519::isPublicKey(*expectedPublisher))
        return AppUpdaterError::invalidUpdateSignature();

    const std::optional<CodeSignature> signature = CodeSignature::read(bundle);
    if (!signature || (expectedPublisher && signature->publicKey != *expectedPublisher))
        return AppUpdaterError::invalidApplicationSignature();
    const UpdateResult<QByteArray> tree = BundleTree::digest(bundle, QString::fromLatin1(CodeSignature::fileName));
    if (!tree)
        return AppUpdaterError::invalidApplicationSignature();
    const QByteArray message = CodeSignature::message(manifest->identifier, manifest->version, tree.value());
    if (!Ed25519::verify(signature->publicKey, message, signature->signature))
        return AppUpdaterError::invalidApplicationSignature();
    return {};
}

std::optional<QByteArray> AppUpdater::signingTeam(const QString &bundle)
{
    const std::optional<CodeSignature> signature = CodeSignature::read(bundle);
    if (!signature)
        return std::nullopt;
    return signature->publicKey;
}

UpdateResult<QByteArray> AppUpdater::bundleFingerprint(const QString &bundle)
{
    return BundleTree::digest(bundle);
}
