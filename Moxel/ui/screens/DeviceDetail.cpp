// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/screens/DeviceDetail.h"

#include "ui/screens/DetailColors.h"
#include "ui/screens/DetailRules.h"
#include "ui/screens/DetailTexts.h"

namespace {

DeviceDetail::Block blockOf(DetailRules::Block block)
{
    switch (block) {
    case DetailRules::Block::Light:
        return DeviceDetail::Block::Light;
    case DetailRules::Block::Climate:
        return DeviceDetail::Block::Climate;
    case DetailRules::Block::Status:
        break;
    }
    return DeviceDetail::Block::Status;
}

} // namespace

DeviceDetail DeviceDetail::forDevice(const std::optional<HADeviceItem> &device,
                                     const std::optional<QString> &statusLabel, bool failed)
{
    DeviceDetail detail;
    detail.removedText = DetailTexts::deviceRemoved();
    if (!device)
        return detail;
    detail.present = true;
    detail.backText = DetailTexts::back();
    detail.name = device->name;
    detail.subtitle = DetailRules::headerSubtitle(*device);
    detail.isOn = device->isOn;
    detail.accent = DetailColors::qColor(device->accentColor());
    detail.canToggle = device->canToggle();
    detail.toggleName = DetailTexts::toggle(device->name);
    if (statusLabel) {
        detail.statusText = *statusLabel;
        detail.statusFailed = failed;
        if (failed)
            detail.retryText = DetailTexts::reviewAndRetry();
    }
    detail.block = blockOf(DetailRules::blockFor(*device));
    detail.controlsEnabled = !DetailRules::controlsDisabled(*device);
    if (detail.block == Block::Status) {
        detail.statusLine = device->formattedStatusLine();
        detail.showsReadOnlyNote = DetailRules::showsReadOnlyNote(*device);
        if (detail.showsReadOnlyNote)
            detail.readOnlyText = DetailTexts::readOnly();
    }
    detail.favoriteTitle = DetailTexts::favoriteTitle(device->isFavorite);
    detail.favoriteSymbol = DetailTexts::favoriteSymbol(device->isFavorite);
    detail.entityText = DetailTexts::entity(device->id);
    return detail;
}
