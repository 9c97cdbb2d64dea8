// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "reading/HAStateList.h"

#include <QJsonArray>

// Every element of a states list read, in order: objects, and an empty
// object for an element that is not one. For comparing a list read from the
// server's text with one in hand.
[[nodiscard]] QJsonArray objectsOf(const HAStateList &states);
