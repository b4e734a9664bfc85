#pragma once

#include "Rows.h"

#include <QString>

#include <optional>
#include <vector>

namespace olv::data {

/// A shared reference table held in memory: every row as read, and the view the rest
/// of the program sees, which is limited to the active rows offered in one work area
/// once a work area has been applied.
template <typename Row> class FilteredRows
{
public:
    void setRows(std::vector<Row> rows)
    {
        m_all = std::move(rows);
        refilter();
    }
    void clear()
    {
        m_all.clear();
        m_visible.clear();
    }
    /// Limits the view to status 'ACTIVE' rows whose flag for area is set.
    void setFilter(WorkArea area)
    {
        m_filter = area;
        refilter();
    }
    std::optional<WorkArea> filterArea() const { return m_filter; }
    /// The condition in words, e.g. "status='ACTIVE' and hypothetical=true"; empty
    /// while no work area has been applied.
    QString filterText() const
    {
        return m_filter ? QStringLiteral("status='ACTIVE' and %1=true")
                              .arg(QLatin1String(workAreaFlagColumn(*m_filter)))
                        : QString();
    }

    int count() const { return static_cast<int>(m_visible.size()); }
    const Row& at(int index) const { return m_all[m_visible[static_cast<std::size_t>(index)]]; }
    const std::vector<Row>& allRows() const { return m_all; }
    auto begin() const { return Iterator{this, 0}; }
    auto end() const { return Iterator{this, count()}; }

    /// A visible row by its key, or nullptr.
    template <typename Key> const Row* find(Key Row::*keyMember, const Key& key) const
    {
        for (std::size_t i : m_visible) {
            if (m_all[i].*keyMember == key) {
                return &m_all[i];
            }
        }
        return nullptr;
    }

private:
    struct Iterator
    {
        const FilteredRows* rows;
        int index;
        const Row& operator*() const { return rows->at(index); }
        Iterator& operator++()
        {
            ++index;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return index != other.index; }
    };

    void refilter()
    {
        m_visible.clear();
        for (std::size_t i = 0; i < m_all.size(); ++i) {
            if (!m_filter || (m_all[i].status == statusActive && m_all[i].flags.offeredIn(*m_filter))) {
                m_visible.push_back(i);
            }
        }
    }

    std::vector<Row> m_all;
    std::vector<std::size_t> m_visible;
    std::optional<WorkArea> m_filter;
};

} // namespace olv::data
