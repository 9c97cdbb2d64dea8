// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/ScriptCommand.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class AuditLogger;

// A small home with one device of every kind the store's intents address,
// and what the command tests read back: a payload with the type of each
// value, and one entity's history.
//
// Devices (the state each starts in):
// - light.sala "Sala": on at 50 %, colour and white (2000...6500 K, 3000 K),
//   effects "Rainbow" and "Candle"; light.quarto: off, dimmable only;
//   light.varanda: on, on/off only.
// - switch.cafeteira off, fan.teto on, media_player.tv playing.
// - climate.sala heat at 21 (modes off/heat/cool, fans low/high, step 0.5,
//   16...30); climate.escritorio off, modes ["off"] only, 20 at step 0.1;
//   climate.simples off without modes.
// - cover.garagem closed "garage", cover.portao closed "gate",
//   cover.persiana closed without class, cover.janela closed "Garage",
//   cover.toldo open "awning", cover.abrindo "opening" "garage".
// - lock.porta "Front door" locked, lock.lateral "Side door" locked,
//   lock.fundos unlocked.
// - sensor.temperatura (read-only), light.offline unavailable.
// - script.bom_dia (configured as a script command), scene.cinema.
namespace CommandHome {

[[nodiscard]] QJsonArray states();
[[nodiscard]] QJsonArray areas();
[[nodiscard]] QList<ScriptCommand> scripts();

// The state object of one entity of states(), with `changes` written over
// its top level ("state") and attributes (every other key).
[[nodiscard]] QJsonObject stateOf(const QString &entityId, const QJsonObject &changes = {});

// "entity_id=text:light.sala brightness_pct=int:38", keys in order; values
// as int, real (shortest form), text, bool, ints:[a,b,c] or other:<type>.
[[nodiscard]] QString describe(const QVariantMap &payload);

// The outcome codes recorded for one entity, oldest first.
[[nodiscard]] QStringList outcomes(const AuditLogger &history, const QString &entityId);

} // namespace CommandHome
