#pragma once
// The material icons that are one filled outline of straight edges, drawn without the SVG icon engine: the
// engine is a plugin that brings the whole SVG module into the process, and the window's frame shows only such
// icons. The outline is filled exactly as the SVG renderer fills it, so both give the same pixels.

#include <QIconEngine>
#include <QPainterPath>

class QtMaterialPathIconEngine : public QIconEngine
{
public:
    explicit QtMaterialPathIconEngine(const QPainterPath &outline);

    // The engine for an icon file of the toolkit's plain form (a 24 x 24 view box holding one path of straight
    // edges, nothing else), or null for any other file, which is left to the SVG icon engine.
    static QtMaterialPathIconEngine *fromFile(const QString &file);
    // The outline of such path data ("M5 11h14v2H5z"); false for data with curves, arcs or a fault.
    static bool parsePathData(const QString &data, QPainterPath &outline);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;

private:
    QPainterPath shape;
};
