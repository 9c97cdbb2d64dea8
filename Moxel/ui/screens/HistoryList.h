// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AuditHistoryModel;
class AuditLogger;

// The local history section: the logger's entries as a list that follows it
// row by row (a command recorded while the window is open appears on top),
// the logger's storage error, clearing, and whether the list is expanded.
// The expanded state belongs to the window and survives hiding it.
class HistoryList : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("store/audit/AuditHistoryModel.h")
    Q_MOC_INCLUDE("store/audit/AuditLogger.h")

    Q_PROPERTY(AuditLogger *logger READ logger WRITE setLogger NOTIFY loggerChanged)
    Q_PROPERTY(AuditHistoryModel *entries READ entries NOTIFY loggerChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString persistenceError READ persistenceError NOTIFY persistenceErrorChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)

public:
    explicit HistoryList(QObject *parent = nullptr);
    ~HistoryList() override;

    [[nodiscard]] AuditLogger *logger() const { return m_logger; }
    void setLogger(AuditLogger *logger);
    // Null without a logger.
    [[nodiscard]] AuditHistoryModel *entries() const { return m_model; }
    [[nodiscard]] int count() const;
    [[nodiscard]] QString persistenceError() const;
    [[nodiscard]] bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    // Empties the list at once; the file goes on the logger's thread, and a
    // failure comes back as persistenceError.
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void loggerChanged();
    void countChanged();
    void persistenceErrorChanged();
    void expandedChanged();

private:
    QPointer<AuditLogger> m_logger;
    AuditHistoryModel *m_model = nullptr;
    bool m_expanded = false;
};
