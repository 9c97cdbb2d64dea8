// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/screens/DetailTexts.h"

#include "model/L10n.h"

using namespace Qt::StringLiterals;

namespace DetailTexts {

QString deviceRemoved()
{
    return L10n::t(u"Dispositivo removido"_s, u"Device removed"_s);
}

QString back()
{
    return L10n::t(u"Voltar"_s, u"Back"_s);
}

QString toggle(const QString &deviceName)
{
    return L10n::t(u"Alternar "_s, u"Toggle "_s) + deviceName;
}

QString reviewAndRetry()
{
    return L10n::t(u"Revisar e tentar novamente"_s, u"Review and retry"_s);
}

QString favoriteTitle(bool isFavorite)
{
    return isFavorite ? L10n::t(u"Remover dos favoritos"_s, u"Remove from favorites"_s)
                      : L10n::t(u"Adicionar aos favoritos"_s, u"Add to favorites"_s);
}

QString favoriteSymbol(bool isFavorite)
{
    return isFavorite ? u"star.fill"_s : u"star"_s;
}

QString readOnly()
{
    return L10n::t(u"Somente leitura"_s, u"Read only"_s);
}

QString entity(const QString &entityId)
{
    return L10n::t(u"Entidade: "_s, u"Entity: "_s) + entityId;
}

QString brightness()
{
    return L10n::t(u"Brilho"_s, u"Brightness"_s);
}

QString quickBrightnessTitle(int level)
{
    return QString::number(level) + u'%';
}

QString quickBrightnessName(int level)
{
    return QString::number(level) + L10n::t(u" por cento de brilho"_s, u" percent brightness"_s);
}

QString color()
{
    return L10n::t(u"Cor"_s, u"Color"_s);
}

QString lightColor()
{
    return L10n::t(u"Cor da luz"_s, u"Light color"_s);
}

QString whiteTemperature()
{
    return L10n::t(u"Temperatura de branco"_s, u"White temperature"_s);
}

QString kelvin(qint64 kelvin)
{
    return QString::number(kelvin) + u" K"_s;
}

QString effects()
{
    return L10n::t(u"Efeitos"_s, u"Effects"_s);
}

QString effect()
{
    return L10n::t(u"Efeito"_s, u"Effect"_s);
}

QString hue()
{
    return L10n::t(u"Matiz"_s, u"Hue"_s);
}

QString saturationAndBrightness()
{
    return L10n::t(u"Saturação e brilho da cor"_s, u"Color saturation and brightness"_s);
}

QString colorValue(qint64 red, qint64 green, qint64 blue)
{
    return L10n::t(u"vermelho %1, verde %2, azul %3"_s, u"red %1, green %2, blue %3"_s).arg(red).arg(green).arg(blue);
}

QString targetTemperature()
{
    return L10n::t(u"Temperatura Alvo"_s, u"Target temperature"_s);
}

QString decreaseTemperature()
{
    return L10n::t(u"Diminuir temperatura"_s, u"Decrease temperature"_s);
}

QString increaseTemperature()
{
    return L10n::t(u"Aumentar temperatura"_s, u"Increase temperature"_s);
}

QString operatingMode()
{
    return L10n::t(u"Modo de Operação"_s, u"Operating mode"_s);
}

QString fanMode()
{
    return L10n::t(u"Ventilação"_s, u"Fan mode"_s);
}

} // namespace DetailTexts
