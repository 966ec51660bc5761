#pragma once
// Base of the rows of the device log and the message log: a 40-pixel row that paints its text cells elided to
// their width over a line at its foot, and in its page's delete mode a check box that a press marks or unmarks.

#include "shell/dynamicwidget.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QFontMetrics;
class QPainter;

class LogRow : public DynamicWidget
{
    Q_OBJECT

public:
    explicit LogRow(QWidget *parent);

    bool isChecked() const { return checked; }
    bool isCheckBoxVisible() const { return checkBoxVisible; }

    // One text column as painted at the row's current size, before eliding.
    struct TextCell
    {
        QRect rect;
        QString text;
        int flags = Qt::AlignCenter;
        // Where a text too wide for its cell loses its characters.
        Qt::TextElideMode elide = Qt::ElideRight;
        // Above 0: the text from here on is what the cell is for, such as a room's own name after its region and
        // floor. A text too wide then loses what comes before it first (see elideKeeping); elide is not used.
        int keepFrom = -1;
    };
    // The text columns, in the order they are painted.
    virtual QList<TextCell> textCells() const = 0;
    // The texts of textCells as painted: each elided to its cell's width in the row's font.
    QStringList paintedTexts() const;
    // The colour the texts are painted in.
    virtual QColor textColor() const = 0;

    // text fitted into width: whole when it fits; else the part before keepFrom cut at its right, the ellipsis
    // standing before the character that separates it from the kept part ("Tower…-101 Suite"); else the kept part
    // alone, whole when it fits ("101 Suite") and its beginning when it does not ("101 Su…").
    static QString elideKeeping(const QFontMetrics &metrics, const QString &text, int keepFrom, int width);

    // What one row paints, for a row drawn without a widget of its own (a list view's row).
    struct Look
    {
        QColor background;
        bool checkBoxVisible = false;
        bool checked = false;
        QColor textColor;
        // A picture before the texts, in the row's own coordinates; none when empty.
        QString picture;
        QRect pictureRect;
        QList<TextCell> cells;
    };
    // Paints a row of size rect.size() at rect's top left, as a row widget paints itself.
    static void paintRow(QPainter &painter, const QRect &rect, const Look &look);
    // The texts of cells as painted in the rows' font: each elided to its cell's width.
    static QStringList fittedTexts(const QFontMetrics &metrics, const QList<TextCell> &cells);
    // The font the rows' texts are painted in.
    static QFont textFont();

public slots:
    // In delete mode a press marks or unmarks the row; a row that does more when pressed overrides this.
    virtual void slotsPressed();
    void slotsLogsChecked(bool checked);
    void slotsLogsVisible(bool visible);

protected:
    // Marks or unmarks the row when its check box is shown; false, and nothing changed, otherwise.
    bool toggleMark();
    // Paints what goes before the texts (a picture); nothing by default.
    virtual void paintBeforeTexts(QPainter &painter);
    void paintEvent(QPaintEvent *event) override;

private:
    bool checked = false;
    bool checkBoxVisible = false;
};
