// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/screens/ClimateDetail.h"

#include "ui/screens/DetailRules.h"
#include "ui/screens/DetailTexts.h"

ClimateDetail ClimateDetail::forDevice(const HADeviceItem &device)
{
    ClimateDetail detail;
    if (device.domain != HADomain::Climate)
        return detail;
    if (device.climate->targetTemperature) {
        detail.showsTarget = true;
        detail.targetText = device.temperatureLabel();
        detail.targetCaption = DetailTexts::targetTemperature();
        detail.target = *device.climate->targetTemperature;
        detail.targetMinimum = device.climate->minTemperature;
        detail.targetMaximum = device.climate->maxTemperature;
        detail.targetStep = device.climate->temperatureStep;
        detail.canDecrease = DetailRules::canDecreaseTarget(device);
        detail.canIncrease = DetailRules::canIncreaseTarget(device);
        detail.decreaseText = DetailTexts::decreaseTemperature();
        detail.increaseText = DetailTexts::increaseTemperature();
    }
    if (!device.climate->hvacModes.isEmpty()) {
        detail.showsModes = true;
        detail.modesTitle = DetailTexts::operatingMode();
        for (const QString &mode : device.climate->hvacModes) {
            detail.modes.append(QVariant::fromValue(ModeButton{
                .title = HADeviceItem::modeTitle(mode),
                .selected = DetailRules::isModeSelected(device, mode),
            }));
        }
    }
    if (!device.climate->fanModes.isEmpty()) {
        detail.showsFans = true;
        detail.fanTitle = DetailTexts::fanMode();
        for (const DetailRules::Choice &choice : DetailRules::fanChoices(device))
            detail.fanTitles.append(choice.title);
        detail.fanIndex = DetailRules::fanIndex(device);
    }
    return detail;
}
