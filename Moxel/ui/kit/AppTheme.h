// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/kit/DesktopSettings.h"
#include "ui/kit/ThemeGradient.h"

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

// The palette and sizes every screen draws with, and the one source of
// animation durations. QML reads it as the singleton `AppTheme`.
//
// `text` and `surface` are one colour under two names: `text` where something
// is read, `surface` where something is filled or outlined, at an opacity the
// view picks. Text comes in three tiers: `textPrimary` for what is read first
// (names, titles, values), `textSecondary` for what goes with it (messages,
// link-like buttons, symbols on buttons), `textTertiary` for what is glanced at
// (status lines, counts, captions, placeholders). They and the two backgrounds
// follow the appearance; the accents, gradients and sizes never change. The
// accents are the model's own theme colours (model/ThemeColors.h).
//
// Views take their sizes from the tokens below, never from numbers of their
// own: the type scale (font pixel sizes), the symbol sizes, the spacing steps
// (paddings, gaps and margins; a gap that is not a step is the sum of two),
// the corner radii, the control sizes, the focus ring and scroll bars, and
// the boxes drawn over the views.
//
// The appearance is dark, light, or the system's: the desktop portal's
// colour-scheme setting, else the lightness of the desktop's palette as it was
// when the theme was created.
class AppTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY appearanceChanged)
    Q_PROPERTY(QColor popoverBackground READ popoverBackground NOTIFY appearanceChanged)
    Q_PROPERTY(QColor solidBackground READ solidBackground NOTIFY appearanceChanged)
    Q_PROPERTY(QColor text READ text NOTIFY appearanceChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY appearanceChanged)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY appearanceChanged)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY appearanceChanged)
    Q_PROPERTY(QColor textTertiary READ textTertiary NOTIFY appearanceChanged)
    Q_PROPERTY(QColor amberText READ amberText NOTIFY appearanceChanged)
    Q_PROPERTY(QColor greenText READ greenText NOTIFY appearanceChanged)
    Q_PROPERTY(QColor amberAccent READ amberAccent CONSTANT)
    Q_PROPERTY(QColor cyanClimate READ cyanClimate CONSTANT)
    Q_PROPERTY(QColor greenOnline READ greenOnline CONSTANT)
    Q_PROPERTY(QColor dangerRed READ dangerRed CONSTANT)
    Q_PROPERTY(ThemeGradient activeSceneFill READ activeSceneFill CONSTANT)
    Q_PROPERTY(ThemeGradient activeSceneBorder READ activeSceneBorder CONSTANT)
    Q_PROPERTY(int fontSizeCaption READ fontSizeCaption CONSTANT)
    Q_PROPERTY(int fontSizeFootnote READ fontSizeFootnote CONSTANT)
    Q_PROPERTY(int fontSizeCallout READ fontSizeCallout CONSTANT)
    Q_PROPERTY(int fontSizeBody READ fontSizeBody CONSTANT)
    Q_PROPERTY(int fontSizeHeadline READ fontSizeHeadline CONSTANT)
    Q_PROPERTY(int fontSizeTitle READ fontSizeTitle CONSTANT)
    Q_PROPERTY(qreal iconSizeSmall READ iconSizeSmall CONSTANT)
    Q_PROPERTY(qreal iconSizeMedium READ iconSizeMedium CONSTANT)
    Q_PROPERTY(qreal iconSizeLarge READ iconSizeLarge CONSTANT)
    Q_PROPERTY(qreal iconSizeHero READ iconSizeHero CONSTANT)
    Q_PROPERTY(qreal roundButtonSize READ roundButtonSize CONSTANT)
    Q_PROPERTY(qreal symbolSlotWidth READ symbolSlotWidth CONSTANT)
    Q_PROPERTY(qreal applicationIconSize READ applicationIconSize CONSTANT)
    Q_PROPERTY(qreal statusDotSize READ statusDotSize CONSTANT)
    Q_PROPERTY(qreal badgeSize READ badgeSize CONSTANT)
    Q_PROPERTY(qreal controlHeightXS READ controlHeightXS CONSTANT)
    Q_PROPERTY(qreal controlHeightS READ controlHeightS CONSTANT)
    Q_PROPERTY(qreal controlHeightM READ controlHeightM CONSTANT)
    Q_PROPERTY(qreal controlHeightL READ controlHeightL CONSTANT)
    Q_PROPERTY(qreal controlHeightXL READ controlHeightXL CONSTANT)
    Q_PROPERTY(qreal controlHeightXXL READ controlHeightXXL CONSTANT)
    Q_PROPERTY(qreal controlWidth READ controlWidth CONSTANT)
    Q_PROPERTY(qreal switchWidth READ switchWidth CONSTANT)
    Q_PROPERTY(qreal switchRowWidth READ switchRowWidth CONSTANT)
    Q_PROPERTY(qreal menuButtonWidth READ menuButtonWidth CONSTANT)
    Q_PROPERTY(qreal roomTabMinimumHeight READ roomTabMinimumHeight CONSTANT)
    Q_PROPERTY(qreal dialogButtonMinimumWidth READ dialogButtonMinimumWidth CONSTANT)
    Q_PROPERTY(qreal symbolButtonPadding READ symbolButtonPadding CONSTANT)
    Q_PROPERTY(qreal pickerMaximumWidth READ pickerMaximumWidth CONSTANT)
    Q_PROPERTY(qreal pickerEntryInset READ pickerEntryInset CONSTANT)
    Q_PROPERTY(qreal busyIndicatorSize READ busyIndicatorSize CONSTANT)
    Q_PROPERTY(qreal spacingXXS READ spacingXXS CONSTANT)
    Q_PROPERTY(qreal spacingXS READ spacingXS CONSTANT)
    Q_PROPERTY(qreal spacingS READ spacingS CONSTANT)
    Q_PROPERTY(qreal spacingM READ spacingM CONSTANT)
    Q_PROPERTY(qreal spacingL READ spacingL CONSTANT)
    Q_PROPERTY(qreal spacingXL READ spacingXL CONSTANT)
    Q_PROPERTY(qreal spacingXXL READ spacingXXL CONSTANT)
    Q_PROPERTY(qreal spacingXXXL READ spacingXXXL CONSTANT)
    Q_PROPERTY(qreal cardCornerRadius READ cardCornerRadius CONSTANT)
    Q_PROPERTY(qreal controlCornerRadius READ controlCornerRadius CONSTANT)
    Q_PROPERTY(qreal smallCardCornerRadius READ smallCardCornerRadius CONSTANT)
    Q_PROPERTY(qreal buttonCornerRadius READ buttonCornerRadius CONSTANT)
    Q_PROPERTY(qreal labelCornerRadius READ labelCornerRadius CONSTANT)
    Q_PROPERTY(qreal focusRingOutset READ focusRingOutset CONSTANT)
    Q_PROPERTY(qreal focusRingWidth READ focusRingWidth CONSTANT)
    Q_PROPERTY(qreal scrollBarWidth READ scrollBarWidth CONSTANT)
    Q_PROPERTY(qreal scrollIndicatorWidth READ scrollIndicatorWidth CONSTANT)
    Q_PROPERTY(qreal toastWidth READ toastWidth CONSTANT)
    Q_PROPERTY(qreal confirmationWidth READ confirmationWidth CONSTANT)
    Q_PROPERTY(qreal passwordPromptWidth READ passwordPromptWidth CONSTANT)
    Q_PROPERTY(qreal settingsWindowWidth READ settingsWindowWidth CONSTANT)
    Q_PROPERTY(qreal settingsWindowHeight READ settingsWindowHeight CONSTANT)
    Q_PROPERTY(qreal bubbleArrowWidth READ bubbleArrowWidth CONSTANT)
    Q_PROPERTY(qreal bubbleArrowHeight READ bubbleArrowHeight CONSTANT)
    Q_PROPERTY(qreal hoverBubbleRise READ hoverBubbleRise CONSTANT)
    Q_PROPERTY(qreal spotlightListMaximumHeight READ spotlightListMaximumHeight CONSTANT)
    Q_PROPERTY(qreal serverNameInset READ serverNameInset CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool animationsEnabled READ animationsEnabled NOTIFY reduceMotionChanged)

public:
    // The appearance setting: follows the store's theme mode.
    enum class Mode { Dark, Light, System };
    Q_ENUM(Mode)

    // `desktop` (may be null) supplies the system's colour scheme and
    // animation setting; it is started here. `paletteIsDark` is the fallback
    // for "system" when the desktop gives no colour scheme.
    AppTheme(DesktopSettings *desktop, bool paletteIsDark, QObject *parent = nullptr);

    // The process-wide theme QML uses, created on first use with the portal
    // on the session bus.
    [[nodiscard]] static AppTheme *instance();
    // Creates the process-wide theme without the portal, so that nothing
    // reaches for the session bus (a headless mode that must run without
    // one); the system appearance is then the palette's. Before the first
    // instance(); later it changes nothing.
    static void createWithoutDesktop();
    [[nodiscard]] static AppTheme *create(QQmlEngine *, QJSEngine *);

    // Dark or light, from the setting, the desktop's scheme and the palette.
    [[nodiscard]] static bool resolvesToDark(Mode mode, std::optional<DesktopSettings::ColorScheme> desktop,
                                             bool paletteIsDark);

    [[nodiscard]] Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    [[nodiscard]] bool isDark() const { return m_isDark; }

    [[nodiscard]] QColor popoverBackground() const;
    [[nodiscard]] QColor solidBackground() const;
    [[nodiscard]] QColor text() const;
    [[nodiscard]] QColor surface() const { return text(); }
    [[nodiscard]] QColor textPrimary() const { return text(); }
    [[nodiscard]] QColor textSecondary() const { return withOpacity(text(), 0.8); }
    // Every text colour reads at 4.5:1 or better on the window and on the
    // cards drawn on it, in both appearances: the faintest tier too.
    [[nodiscard]] QColor textTertiary() const { return withOpacity(text(), 0.7); }
    // The amber accent as a text or symbol colour: the accent itself on the
    // dark background, a deeper amber on the light one, where the bright
    // accent would be too faint to read.
    [[nodiscard]] QColor amberText() const;
    // The same for the green of a success ("Settings saved.").
    [[nodiscard]] QColor greenText() const;
    [[nodiscard]] static QColor amberAccent();
    [[nodiscard]] static QColor cyanClimate();
    [[nodiscard]] static QColor greenOnline();
    [[nodiscard]] static QColor dangerRed();
    [[nodiscard]] static ThemeGradient activeSceneFill();
    [[nodiscard]] static ThemeGradient activeSceneBorder();

    // The type scale: captions and small print, secondary lines, the running
    // text of controls, labels and section titles (a label's default), dialog
    // titles, page titles.
    [[nodiscard]] static constexpr int fontSizeCaption() { return 10; }
    [[nodiscard]] static constexpr int fontSizeFootnote() { return 11; }
    [[nodiscard]] static constexpr int fontSizeCallout() { return 12; }
    [[nodiscard]] static constexpr int fontSizeBody() { return 13; }
    [[nodiscard]] static constexpr int fontSizeHeadline() { return 15; }
    [[nodiscard]] static constexpr int fontSizeTitle() { return 20; }

    // Symbol sizes (SymbolIcon's nominal size): beside small print, beside a
    // line of text, alone on a round button or a card, alone as a badge.
    [[nodiscard]] static constexpr qreal iconSizeSmall() { return 10; }
    [[nodiscard]] static constexpr qreal iconSizeMedium() { return 12; }
    [[nodiscard]] static constexpr qreal iconSizeLarge() { return 14; }
    [[nodiscard]] static constexpr qreal iconSizeHero() { return 18; }
    // The diameter of a round button (and of a card's symbol circle).
    [[nodiscard]] static constexpr qreal roundButtonSize() { return 32; }
    // The width kept for the symbol before a room tab's name, so the names
    // line up whatever their symbols.
    [[nodiscard]] static constexpr qreal symbolSlotWidth() { return 16; }
    // The application's icon in the popover's header, the connection's
    // status dot beside it, and the round badge that holds a dialog's symbol.
    [[nodiscard]] static constexpr qreal applicationIconSize() { return 36; }
    [[nodiscard]] static constexpr qreal statusDotSize() { return 8; }
    [[nodiscard]] static constexpr qreal badgeSize() { return 40; }

    // Control heights: a switch's track, a slider on a card and a busy
    // indicator; the popover's push buttons, the tactile slider and a small
    // menu button; a row holding a switch or a disclosure; push buttons and
    // combo boxes (and the square at a combo box's end that holds its
    // chevron); a menu's rows and the settings' pickers; text fields.
    [[nodiscard]] static constexpr qreal controlHeightXS() { return 20; }
    [[nodiscard]] static constexpr qreal controlHeightS() { return 22; }
    [[nodiscard]] static constexpr qreal controlHeightM() { return 26; }
    [[nodiscard]] static constexpr qreal controlHeightL() { return 28; }
    [[nodiscard]] static constexpr qreal controlHeightXL() { return 30; }
    [[nodiscard]] static constexpr qreal controlHeightXXL() { return 32; }
    // The width a slider, field, combo box or menu takes when its layout
    // gives it none.
    [[nodiscard]] static constexpr qreal controlWidth() { return 200; }
    // The width of a switch's track (its height is controlHeightXS), and of
    // a settings switch's row, its title and switch, when its layout gives
    // it none.
    [[nodiscard]] static constexpr qreal switchWidth() { return 36; }
    [[nodiscard]] static constexpr qreal switchRowWidth() { return 300; }
    // The width of the rooms' menu button (its height is controlHeightS).
    [[nodiscard]] static constexpr qreal menuButtonWidth() { return 28; }
    // The least height of a room tab, whose name may take two lines.
    [[nodiscard]] static constexpr qreal roomTabMinimumHeight() { return 44; }
    // The least width of a dialog's push button, so a short title ("OK")
    // still makes a button of a size to hit.
    [[nodiscard]] static constexpr qreal dialogButtonMinimumWidth() { return 84; }
    // The padding either side of a push button that shows a symbol and no
    // title.
    [[nodiscard]] static constexpr qreal symbolButtonPadding() { return 7; }
    // The widest a settings picker grows beside its title, and how much
    // shorter an open picker's entries are than its closed box.
    [[nodiscard]] static constexpr qreal pickerMaximumWidth() { return 280; }
    [[nodiscard]] static constexpr qreal pickerEntryInset() { return 2; }
    // The diameter of the busy indicator.
    [[nodiscard]] static constexpr qreal busyIndicatorSize() { return 16; }

    // The spacing steps.
    [[nodiscard]] static constexpr qreal spacingXXS() { return 2; }
    [[nodiscard]] static constexpr qreal spacingXS() { return 4; }
    [[nodiscard]] static constexpr qreal spacingS() { return 6; }
    [[nodiscard]] static constexpr qreal spacingM() { return 8; }
    [[nodiscard]] static constexpr qreal spacingL() { return 10; }
    [[nodiscard]] static constexpr qreal spacingXL() { return 12; }
    [[nodiscard]] static constexpr qreal spacingXXL() { return 16; }
    [[nodiscard]] static constexpr qreal spacingXXXL() { return 20; }

    // Corner radii: cards, banners and pills; fields and tabs; toasts,
    // bubbles and small banners; push buttons and list rows; the focus ring of
    // a control drawn as text.
    [[nodiscard]] static constexpr qreal cardCornerRadius() { return 13; }
    [[nodiscard]] static constexpr qreal controlCornerRadius() { return 9; }
    [[nodiscard]] static constexpr qreal smallCardCornerRadius() { return 8; }
    [[nodiscard]] static constexpr qreal buttonCornerRadius() { return 6; }
    [[nodiscard]] static constexpr qreal labelCornerRadius() { return 4; }
    // How far the focus ring reaches past its control on every side: what an
    // item that clips must leave around a control for its ring.
    [[nodiscard]] static constexpr qreal focusRingOutset() { return 3; }

    // The width of the keyboard focus ring around a focused control (and of
    // a focused text field's border).
    [[nodiscard]] static constexpr qreal focusRingWidth() { return 2; }
    // The thickness of a scroll bar's handle, and of the thin indicator a
    // list shows while it scrolls.
    [[nodiscard]] static constexpr qreal scrollBarWidth() { return 6; }
    [[nodiscard]] static constexpr qreal scrollIndicatorWidth() { return 2; }

    // Boxes over the views and windows of their own: a toast's width, the
    // widest a confirmation grows, the password prompt's width, and the
    // settings window's size when it first opens.
    [[nodiscard]] static constexpr qreal toastWidth() { return 300; }
    [[nodiscard]] static constexpr qreal confirmationWidth() { return 300; }
    [[nodiscard]] static constexpr qreal passwordPromptWidth() { return 380; }
    [[nodiscard]] static constexpr qreal settingsWindowWidth() { return 560; }
    [[nodiscard]] static constexpr qreal settingsWindowHeight() { return 700; }
    // The bubble that shows a cut text whole: the arrow under it, and how
    // far above the text's top edge the bubble's top stands.
    [[nodiscard]] static constexpr qreal bubbleArrowWidth() { return 10; }
    [[nodiscard]] static constexpr qreal bubbleArrowHeight() { return 5; }
    [[nodiscard]] static constexpr qreal hoverBubbleRise() { return 34; }
    // The tallest the search's list of commands grows before it scrolls.
    [[nodiscard]] static constexpr qreal spotlightListMaximumHeight() { return 176; }
    // How far short of the connection section's width a found server's name
    // ends, so its button keeps room for its symbol and paddings.
    [[nodiscard]] static constexpr qreal serverNameInset() { return 80; }

    [[nodiscard]] static QString fontFamily();

    // True when the desktop turned animations off, or a caller (the
    // screenshot mode, a test) asked for still pictures.
    [[nodiscard]] bool reduceMotion() const { return m_reduceMotion; }
    [[nodiscard]] bool animationsEnabled() const { return !m_reduceMotion; }
    // Overrides the desktop's setting; std::nullopt follows it again.
    void setReduceMotionOverride(std::optional<bool> reduce);

    // Every animation's length in milliseconds: `seconds`, or 0 when motion
    // is reduced.
    Q_INVOKABLE [[nodiscard]] int duration(qreal seconds) const;
    // `color` with its opacity multiplied by `opacity` (0...1).
    Q_INVOKABLE [[nodiscard]] static QColor withOpacity(const QColor &color, qreal opacity);

    // The palette the Controls style should use now.
    [[nodiscard]] QPalette controlsPalette() const;

Q_SIGNALS:
    void modeChanged();
    void appearanceChanged();
    void reduceMotionChanged();

private:
    void update();

    DesktopSettings *m_desktop = nullptr;
    bool m_paletteIsDark = false;
    Mode m_mode = Mode::Dark;
    bool m_isDark = true;
    std::optional<bool> m_reduceMotionOverride;
    bool m_reduceMotion = false;
};
