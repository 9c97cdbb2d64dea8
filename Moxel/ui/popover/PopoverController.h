// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/popover/DashboardSections.h"
#include "ui/popover/UpdateBannerState.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class HomeAssistantStore;

// What the popover's controls do with the store: the keyboard (Escape steps
// back one layer, digits pick a room), the header's buttons, the keyed answer
// to a confirmation, and each card, pill and menu action as one store call.
// It also publishes which optional blocks the dashboard shows. The popover
// view holds one; it keeps no copy of model state, only the view's own
// "show all scenes" flag.
class PopoverController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("store/HomeAssistantStore.h")

    Q_PROPERTY(HomeAssistantStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(UpdateBannerState *updateState READ updateState WRITE setUpdateState NOTIFY updateStateChanged)
    Q_PROPERTY(DashboardSections sections READ sections NOTIFY sectionsChanged)
    Q_PROPERTY(bool showAllScenes READ showAllScenes WRITE setShowAllScenes NOTIFY showAllScenesChanged)

public:
    // What an Escape press did (PopoverKeys::EscapeStep).
    enum class EscapeStep { ClearConfirmation, CloseDetail, CloseSearch, ClosePopover };
    Q_ENUM(EscapeStep)

    explicit PopoverController(QObject *parent = nullptr);

    [[nodiscard]] HomeAssistantStore *store() const { return m_store; }
    void setStore(HomeAssistantStore *store);
    [[nodiscard]] UpdateBannerState *updateState() const { return m_updateState; }
    void setUpdateState(UpdateBannerState *state);
    [[nodiscard]] DashboardSections sections() const { return m_sections; }
    [[nodiscard]] bool showAllScenes() const { return m_showAllScenes; }
    void setShowAllScenes(bool showAll);

    // --- Keyboard ---
    // Does the first step that applies and only that one; the last one asks
    // the host to close the popover (closeRequested).
    Q_INVOKABLE PopoverController::EscapeStep handleEscape();
    // A key press that produced `text`: selects room N for the digits 1 to 9
    // while nothing else claims the keyboard. False when the press is not
    // the popover's, so it goes on to other handlers (a focused search field
    // keeps its digits).
    Q_INVOKABLE bool handleDigitKey(const QString &text);

    // --- Header, banners and footer ---
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openSettings();
    // Shows the search bar, or hides it and empties its text.
    Q_INVOKABLE void toggleSearch();
    // The field's clear button: empties the text, the bar stays.
    Q_INVOKABLE void clearSearchText();
    Q_INVOKABLE void openHomeAssistant();

    // --- Confirmation dialog ---
    // The answer to the dialog shown for `requestId`. It acts only while that
    // request is still the pending one: a late answer from an older dialog
    // neither clears nor confirms a newer question. Confirming clears the
    // question, then runs its action once. True when it acted.
    Q_INVOKABLE bool answerConfirmation(const QVariant &requestId, bool confirmed);

    // --- Rooms ---
    Q_INVOKABLE void selectRoom(const QString &roomId);
    // The room menu: every light, switch and fan of the selected room, as
    // the store reads it when the item is chosen.
    Q_INVOKABLE void setSelectedRoomPower(bool on);

    // --- Device cards ---
    Q_INVOKABLE void toggleDevice(const QString &deviceId);
    Q_INVOKABLE void setBrightness(const QString &deviceId, double percentage);
    Q_INVOKABLE void retryCommand(const QString &deviceId);
    Q_INVOKABLE void toggleFavorite(const QString &deviceId);
    Q_INVOKABLE void openDetail(const QString &deviceId);
    Q_INVOKABLE void closeDetail();
    // Opens an http(s) page (a card's entity page, a release page) in the
    // browser, through the store's URL opener; false, and nothing opened, for
    // any other address.
    Q_INVOKABLE bool openWebPage(const QUrl &url);

    // --- Scenes ---
    Q_INVOKABLE void activateScene(const QString &sceneId);
    Q_INVOKABLE void turnOffAllLights();
    Q_INVOKABLE void toggleShowAllScenes();

Q_SIGNALS:
    void storeChanged();
    void updateStateChanged();
    void sectionsChanged();
    void showAllScenesChanged();
    // Escape found nothing else to close: the host closes the popover.
    void closeRequested();

private:
    void updateSections();

    QPointer<HomeAssistantStore> m_store;
    QPointer<UpdateBannerState> m_updateState;
    DashboardSections m_sections;
    bool m_showAllScenes = false;
};
