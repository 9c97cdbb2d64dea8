// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/HAStatusText.h"

#include "model/HAJson.h"
#include "model/L10n.h"

using namespace Qt::StringLiterals;

namespace HAStatusText {

QString joined(const QString &first, const QString &second)
{
    return first + u" • "_s + second;
}

QString onText(bool isTV)
{
    return L10n::t(isTV ? u"Ligada"_s : u"Ligado"_s, u"On"_s);
}

QString offText(bool isTV)
{
    return L10n::t(isTV ? u"Desligada"_s : u"Desligado"_s, u"Off"_s);
}

} // namespace HAStatusText

namespace {

using HAStatusText::joined;

// The four attributes mediaStatus reads, each trimmed; a non-text attribute
// counts as absent, and so does an empty one.
struct MediaTexts {
    QString app;
    QString source;
    QString title;
    QString artist;
};

std::optional<QString> mediaStatusFrom(const QString &state, const MediaTexts &texts, bool isTV)
{
    const QString title = texts.title;
    const QString artist = texts.artist;
    std::optional<QString> label;
    if (!texts.app.isEmpty())
        label = texts.app;
    else if (!texts.source.isEmpty())
        label = texts.source;

    if (state == u"playing"_s) {
        // Titles and artists are the media's own words: no language.
        if (!title.isEmpty()) {
            if (!artist.isEmpty())
                return joined(title, artist);
            if (!label || *label == title)
                return title;
            return joined(title, *label);
        }
        const QString playing = L10n::t(u"Reproduzindo"_s, u"Playing"_s);
        return label ? joined(playing, *label) : playing;
    }
    if (state == u"paused"_s) {
        const QString paused = L10n::t(u"Pausado"_s, u"Paused"_s);
        if (!title.isEmpty())
            return joined(paused, title);
        return label ? joined(paused, *label) : paused;
    }
    if (state == u"idle"_s || state == u"on"_s) {
        const QString on = HAStatusText::onText(isTV);
        return label ? joined(on, *label) : on;
    }
    if (state == u"buffering"_s)
        return L10n::t(u"Carregando…"_s, u"Buffering…"_s);
    if (state == u"standby"_s)
        return L10n::t(u"Em espera"_s, u"Standby"_s);
    if (state == u"off"_s)
        return HAStatusText::offText(isTV);
    return std::nullopt;
}

} // namespace

namespace HAStatusText {

std::optional<QString> mediaStatus(const QString &state, const QJsonObject &attrs, bool isTV)
{
    const auto read = [&attrs](QStringView key) { return HAJson::text(attrs, key).value_or(QString()).trimmed(); };
    return mediaStatusFrom(state, {read(u"app_name"), read(u"source"), read(u"media_title"), read(u"media_artist")},
                           isTV);
}

std::optional<QString> mediaStatus(const QString &state, const HATextAttributes &attrs, bool isTV)
{
    const auto read = [&attrs](QStringView key) { return attrs.value(key).trimmed(); };
    return mediaStatusFrom(state, {read(u"app_name"), read(u"source"), read(u"media_title"), read(u"media_artist")},
                           isTV);
}

QString binarySensorStatus(const QString &deviceClass, bool isOn)
{
    if (deviceClass == u"motion"_s || deviceClass == u"occupancy"_s)
        return isOn ? L10n::t(u"Movimento"_s, u"Motion"_s) : L10n::t(u"Sem movimento"_s, u"Clear"_s);
    return isOn ? L10n::t(u"Aberto"_s, u"Open"_s) : L10n::t(u"Fechado"_s, u"Closed"_s);
}

} // namespace HAStatusText
