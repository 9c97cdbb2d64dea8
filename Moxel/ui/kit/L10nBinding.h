// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The language rule of model/L10n.h as a notifying property, so every QML
// text written as `L10n.isPortuguese ? "..." : "..."` is produced again the
// moment the language changes. QML knows it as the singleton `L10n`.
//
// The rule itself keeps no state to watch, so whoever changes the forced
// language tells this binding afterwards: directly through refresh(), or,
// from a layer that cannot see the UI (the store), by sending the
// application Qt's own QEvent::LanguageChange. A change of the system's
// languages arrives as QEvent::LocaleChange. Both re-read the rule.
class L10nBinding : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(L10n)
    QML_SINGLETON

    Q_PROPERTY(bool isPortuguese READ isPortuguese NOTIFY languageChanged)

public:
    // The one binding of the process; QML's singleton is this same object.
    [[nodiscard]] static L10nBinding *instance();
    [[nodiscard]] static L10nBinding *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] bool isPortuguese() const { return m_isPortuguese; }

    // The Portuguese text when the rule picks Portuguese, else the English.
    Q_INVOKABLE [[nodiscard]] QString t(const QString &portuguese, const QString &english) const;

public Q_SLOTS:
    // Reads the rule again; emits languageChanged when the answer changed.
    void refresh();

Q_SIGNALS:
    void languageChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit L10nBinding(QObject *parent);

    bool m_isPortuguese = false;
};
