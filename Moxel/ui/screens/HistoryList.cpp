// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/screens/HistoryList.h"

#include "store/audit/AuditHistoryModel.h"
#include "store/audit/AuditLogger.h"
#include "ui/kit/L10nBinding.h"

HistoryList::HistoryList(QObject *parent) : QObject(parent)
{
    connect(L10nBinding::instance(), &L10nBinding::languageChanged, this, [this] {
        if (m_model)
            m_model->refreshTexts();
    });
}

HistoryList::~HistoryList() = default;

void HistoryList::setLogger(AuditLogger *logger)
{
    if (logger == m_logger)
        return;
    if (m_logger)
        disconnect(m_logger, nullptr, this, nullptr);
    delete std::exchange(m_model, nullptr);
    m_logger = logger;
    if (logger) {
        m_model = new AuditHistoryModel(*logger, this);
        connect(m_model, &QAbstractItemModel::rowsInserted, this, &HistoryList::countChanged);
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, &HistoryList::countChanged);
        connect(m_model, &QAbstractItemModel::modelReset, this, &HistoryList::countChanged);
        connect(logger, &AuditLogger::persistenceErrorChanged, this, &HistoryList::persistenceErrorChanged);
    }
    Q_EMIT loggerChanged();
    Q_EMIT countChanged();
    Q_EMIT persistenceErrorChanged();
}

int HistoryList::count() const
{
    return m_model ? m_model->rowCount() : 0;
}

QString HistoryList::persistenceError() const
{
    return m_logger ? m_logger->persistenceErrorText() : QString();
}

void HistoryList::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    Q_EMIT expandedChanged();
}

void HistoryList::clear()
{
    if (m_logger)
        m_logger->clear();
}
