#pragma once
// A thin scroll bar that stays invisible until hovered or scrolled, then fades in and out again; long lists make it
// wider, with a handle staff can take (setThickness).

#include <QColor>
#include <QScopedPointer>
#include <QScrollBar>

class QtMaterialScrollBarPrivate;

class QtMaterialScrollBar : public QScrollBar
{
    Q_OBJECT

    Q_PROPERTY(QColor canvasColor WRITE setCanvasColor READ canvasColor)
    Q_PROPERTY(QColor backgroundColor WRITE setBackgroundColor READ backgroundColor)
    Q_PROPERTY(QColor sliderColor WRITE setSliderColor READ sliderColor)
    Q_PROPERTY(bool hideOnMouseOut WRITE setHideOnMouseOut READ hideOnMouseOut)

public:
    explicit QtMaterialScrollBar(QWidget *parent = nullptr);
    explicit QtMaterialScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~QtMaterialScrollBar() override;

    QSize sizeHint() const override;

    void setUseThemeColors(bool value);
    bool useThemeColors() const;

    void setCanvasColor(const QColor &color);
    QColor canvasColor() const;

    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const;

    void setSliderColor(const QColor &color);
    QColor sliderColor() const;

    void setHideOnMouseOut(bool value);
    bool hideOnMouseOut() const;

    // The bar's width across its direction (10 px unless set), and the least length of its handle: a list of
    // thousands of rows would otherwise leave a handle of a pixel or two, too small to take with the pointer.
    // The handle is drawn where it is taken.
    void setThickness(int pixels, int leastHandleLength);
    int thickness() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void sliderChange(SliderChange change) override;

private:
    Q_DISABLE_COPY(QtMaterialScrollBar)

    // Where the handle is drawn for the present range, page step and position; null when the range has no scale.
    QRect handleRect() const;
    // The handle as it shows now: null while the bar is faded out.
    QRect shownHandle() const;

    const QScopedPointer<QtMaterialScrollBarPrivate> d;
};
