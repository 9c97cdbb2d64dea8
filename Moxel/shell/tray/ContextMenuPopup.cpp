// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/tray/ContextMenuPopup.h"

#include "ui/kit/AppTheme.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace ContextMenuPopup {

void fill(QMenu *menu, const QList<ContextMenuEntry> &entries,
          const std::function<void(ContextMenuEntry::Action)> &trigger)
{
    menu->clear();
    // The menu is a widget, drawn with its own palette: it takes the theme's
    // at every opening, as the other menus do, whatever the application's
    // palette holds at that moment (nothing of the theme before the first
    // window was made, or a desktop theme's own menu palette).
    menu->setPalette(AppTheme::instance()->controlsPalette());
    for (const ContextMenuEntry &entry : entries) {
        if (entry.isSeparator) {
            menu->addSeparator();
            continue;
        }
        // A literal ampersand must not become a mnemonic.
        QString text = entry.label;
        QAction *action = menu->addAction(text.replace(u'&', QStringLiteral("&&")));
        action->setEnabled(entry.enabled);
        if (!entry.shortcutKey.isEmpty())
            action->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + entry.shortcutKey.toUpper()));
        if (entry.action != ContextMenuEntry::Action::None)
            QObject::connect(action, &QAction::triggered, menu, [trigger, what = entry.action] { trigger(what); });
    }
}

} // namespace ContextMenuPopup
