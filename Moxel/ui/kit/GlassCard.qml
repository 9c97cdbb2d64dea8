// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Moxel.UI

// The one card style: a rounded, translucent fill behind the content and a
// hairline outline in front of it. Cards, banners, chips, fields and pills
// are this card with their own four values; there are no defaults.
//
//   GlassCard {
//       cornerRadius: AppTheme.controlCornerRadius; fill: ...; borderColor: ...
//       lineWidth: 1; padding: AppTheme.spacingL   // the padding lies inside the card
//       contentItem: RowLayout { ... }
//   }
//
// The card is exactly the size of its content plus padding. Its outline is
// centred on the card's edge, half the line inside and half outside, so with
// line width 1 the visible card is 0.5 larger than that on every side. It adds
// no shadow and does not clip. `fillGradient` or `borderGradient` (a theme
// gradient such as AppTheme.activeSceneFill) replace the plain fill or outline.
T.Control {
    id: card

    required property real cornerRadius
    required property color fill
    required property color borderColor
    required property real lineWidth
    property var fillGradient: null
    property var borderGradient: null

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 0

    background: Rectangle {
        radius: card.cornerRadius
        color: card.fill
        gradient: card.fillGradient ? horizontalFill : null
    }

    Gradient {
        id: horizontalFill
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: card.fillGradient ? card.fillGradient.start : "transparent" }
        GradientStop { position: 1; color: card.fillGradient ? card.fillGradient.end : "transparent" }
    }

    Rectangle {
        objectName: "glassCardOutline"
        z: 2
        visible: card.lineWidth > 0 && !card.borderGradient
        x: -card.lineWidth / 2
        y: -card.lineWidth / 2
        width: card.width + card.lineWidth
        height: card.height + card.lineWidth
        radius: card.cornerRadius + card.lineWidth / 2
        color: "transparent"
        border.width: card.lineWidth
        border.color: card.borderColor
    }

    // The gradient outline is built only for a card that has one: a painted
    // item keeps an image of its whole size even while hidden.
    Loader {
        z: 2
        x: -card.lineWidth / 2
        y: -card.lineWidth / 2
        width: card.width + card.lineWidth
        height: card.height + card.lineWidth
        active: card.lineWidth > 0 && !!card.borderGradient
        // Qt 6.4 cannot build a component bound to this file (pragma
        // ComponentBehavior: Bound) from a Loader or a list view, so the
        // item it makes reaches the ids here unqualified.
        // qmllint disable unqualified
        sourceComponent: GradientOutline {
            objectName: "glassCardGradientOutline"
            cornerRadius: card.cornerRadius
            lineWidth: card.lineWidth
            startColor: card.borderGradient ? card.borderGradient.start : "transparent"
            endColor: card.borderGradient ? card.borderGradient.end : "transparent"
        }
        // qmllint enable unqualified
    }
}
