#pragma once
// A grid layout that counts its passes, each time it places its items: how often a grid of many rows is laid out
// is what its cost grows with, and tests check it.

#include <QGridLayout>

class CountingGridLayout : public QGridLayout
{
public:
    using QGridLayout::QGridLayout;

    void setGeometry(const QRect &rect) override
    {
        ++m_passes;
        QGridLayout::setGeometry(rect);
    }
    int passes() const { return m_passes; }

private:
    int m_passes = 0;
};
