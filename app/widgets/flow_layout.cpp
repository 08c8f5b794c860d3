// Rows of items that wrap at the right edge.
#include "flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace vsq::app {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

// Takes items one by one until takeAt returns null and deletes each, so the layout owns every item
// added through addItem.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    // The layout asks for no extra space in either direction.
    return {};
}

// Only measures: the rows are laid out in a zero-height rect of that width and the height they
// need is returned.
int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest item: everything else wraps.
    QSize size;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One row of every item.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        // Spacing is added only between items, not before the first one.
        width += (width > 0 ? m_spacing : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// An item starts a new row only when the row already holds something and the item would pass the
// right edge; hints are capped at the area's width. Example: width 100, spacing 6, two items 50
// wide: the first ends with x = 56, and 56 + 50 > 100 moves the second to the next row.
int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    // The items of the row being filled: on a new row, they take the row's height, so that
    // panels of one row line up at the top and bottom.
    QList<QLayoutItem*> row;
    // Stretches every item of the finished row to the row's tallest height.
    auto closeRow = [&] {
        if (apply)
            for (QLayoutItem* item : row) {
                const QRect g = item->geometry();
                item->setGeometry(QRect(g.x(), g.y(), g.width(), rowHeight));
            }
        row.clear();
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            closeRow();
            x = area.x();
            y += rowHeight + m_spacing;
            rowHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        row.append(item);
        x += hint.width() + m_spacing;
        rowHeight = std::max(rowHeight, hint.height());
    }
    closeRow();
    const QMargins m = contentsMargins();
    // The height is measured from the rect's top, so it includes both margins; with no items it is
    // just the top and bottom margins.
    return y + rowHeight - rect.y() + m.bottom();
}

} // namespace vsq::app
