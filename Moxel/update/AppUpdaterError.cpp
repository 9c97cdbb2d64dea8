// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/AppUpdaterError.h"

#include "model/L10n.h"

#include <cstring>

using namespace Qt::StringLiterals;

QString AppUpdaterError::description() const
{
    switch (kind) {
    case Kind::DownloadFailed:
        return L10n::t(u"Falha ao baixar atualização: "_s, u"Failed to download update: "_s) + detail;
    case Kind::UnarchiveFailed:
        return L10n::t(u"Falha ao descompactar atualização: "_s, u"Failed to unpack update: "_s) + detail;
    case Kind::InvalidBundleIdentifier:
        return L10n::t(u"Identificador de pacote inválido: "_s, u"Invalid bundle identifier: "_s) + detail;
    case Kind::NoWritePermission:
        return L10n::t(u"Sem permissão para substituir o app em "_s, u"No permission to replace app at "_s) + detail +
               u"."_s;
    case Kind::RelaunchScriptFailed:
        return L10n::t(u"Falha ao preparar reinicialização: "_s, u"Failed to stage relaunch: "_s) + detail;
    case Kind::NoDownloadURL:
        return L10n::t(u"Nenhum arquivo zip válido encontrado na atualização."_s,
                       u"No valid zip file found in the update."_s);
    case Kind::AppBundleNotFound:
        return L10n::t(u"Aplicativo Moxel.app não encontrado no arquivo baixado."_s,
                       u"Moxel.app not found in downloaded archive."_s);
    case Kind::StagedBundleMismatch:
        return L10n::t(
            u"Falha ao instalar: a cópia preparada não confere com a atualização verificada. Baixe novamente."_s,
            u"Install failed: the staged copy doesn't match the verified update. Download it again."_s);
    case Kind::UntrustedDownloadURL:
        return L10n::t(u"Endereço de download fora do servidor de atualizações."_s,
                       u"Download address is outside the update server."_s);
    case Kind::NotNewer:
        return L10n::t(u"A versão não é mais recente que a instalada."_s,
                       u"The version is not newer than the installed app."_s);
    case Kind::System:
        return detail;
    case Kind::Cancelled:
        return L10n::t(u"Operação cancelada."_s, u"Operation cancelled."_s);
    }
    return detail;
}

AppUpdaterError AppUpdaterError::systemErrno(int error)
{
    return system(QString::fromLocal8Bit(std::strerror(error)));
}

AppUpdaterError AppUpdaterError::invalidUpdateSignature()
{
    return downloadFailed(
        L10n::t(u"Assinatura de atualização ausente ou inválida."_s, u"Missing or invalid update signature."_s));
}

AppUpdaterError AppUpdaterError::fileSizeDiffers()
{
    return downloadFailed(
        L10n::t(u"Tamanho do arquivo diferente do assinado."_s, u"File size differs from the signed size."_s));
}

AppUpdaterError AppUpdaterError::invalidApplicationSignature()
{
    return downloadFailed(L10n::t(u"Assinatura do aplicativo inválida ou de outro desenvolvedor."_s,
                                  u"Invalid application signature or a different developer."_s));
}

AppUpdaterError AppUpdaterError::missingBundle()
{
    return {Kind::InvalidBundleIdentifier, u"missing or invalid bundle"_s};
}
