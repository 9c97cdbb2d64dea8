// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSharedData>
#include <QSharedDataPointer>

#include <utility>

// A group of fields that only some records use, held apart from the record
// and shared between its copies until one of them edits it. A record that
// never set the group holds no allocation and reads the group's defaults.
//
// Reading never allocates nor detaches: `*group` and `group->field` are
// const. Writing goes through `edit()`, which gives the record a group of its
// own first. Two groups compare by content, so an unset group equals one set
// to the defaults.
template <typename T> class SharedGroup
{
public:
    SharedGroup() = default;
    // Implicit, so that a record can be built with `.group = T{...}`.
    SharedGroup(T value) : m_data(new Data(std::move(value))) { }

    [[nodiscard]] const T &operator*() const { return m_data ? m_data->value : defaults(); }
    [[nodiscard]] const T *operator->() const { return &**this; }

    // The group of this record alone, ready to be written.
    [[nodiscard]] T &edit()
    {
        if (!m_data)
            m_data = new Data(T{});
        return m_data->value; // the non-const access copies a group still shared
    }

    // Whether the record holds a group of its own (set, possibly to defaults).
    [[nodiscard]] bool isSet() const { return m_data.constData() != nullptr; }

    friend bool operator==(const SharedGroup &a, const SharedGroup &b)
    {
        return a.m_data.constData() == b.m_data.constData() || *a == *b;
    }

private:
    struct Data : QSharedData {
        explicit Data(T v) : value(std::move(v)) { }
        T value;
    };

    static const T &defaults()
    {
        static const T kDefaults{};
        return kDefaults;
    }

    QSharedDataPointer<Data> m_data;
};
