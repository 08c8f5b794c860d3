// A layout that places its items in rows, left to right, and starts a new row when the next
// item would pass the right edge: the main window's panels wrap on a narrow screen instead of
// widening the window past it.
#pragma once

#include <QLayout>
#include <QList>

namespace vsq::app {

class FlowLayout : public QLayout {
public:
    // `spacing`: pixels between items, across and down.
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 6);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` (only measures when `apply` is false); the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_spacing;
};

} // namespace vsq::app
