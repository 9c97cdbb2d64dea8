// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/L10nBinding.h"

#include "model/L10n.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJSEngine>
#include <QPointer>

L10nBinding::L10nBinding(QObject *parent) : QObject(parent), m_isPortuguese(L10n::isPortuguese())
{
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

L10nBinding *L10nBinding::instance()
{
    static QPointer<L10nBinding> binding;
    if (!binding)
        binding = new L10nBinding(QCoreApplication::instance());
    return binding;
}

L10nBinding *L10nBinding::create(QQmlEngine *, QJSEngine *)
{
    L10nBinding *binding = instance();
    QJSEngine::setObjectOwnership(binding, QJSEngine::CppOwnership);
    return binding;
}

QString L10nBinding::t(const QString &portuguese, const QString &english) const
{
    return m_isPortuguese ? portuguese : english;
}

void L10nBinding::refresh()
{
    const bool portuguese = L10n::isPortuguese();
    if (portuguese == m_isPortuguese)
        return;
    m_isPortuguese = portuguese;
    Q_EMIT languageChanged();
}

bool L10nBinding::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() &&
        (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange))
        refresh();
    return QObject::eventFilter(watched, event);
}
