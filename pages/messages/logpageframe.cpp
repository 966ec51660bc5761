/*
 * Builds and keeps the frame shared by the log pages. build lays out the page's filters with the
 * export icon at their right, then the rows' area with a hidden read-failed label over it, then a
 * bottom row of Cancel, the delete icon and Select All. The two buttons are hidden until delete
 * mode shows them. build must run before the other members, since they use the widgets and the top
 * grid it stores. The export bar is created on the first showExportProgress and destroyed by
 * hideExportProgress. Static helpers choose the export file, remembering its folder in the ini
 * settings, and make, set and read the range edits in the text form the log tables store.
 */
#include "pages/messages/logpageframe.h"

#include "core/appsettings.h"
#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmaterialdatetimeedit.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmaterialprogress.h"
#include "shell/mydialog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPixmap>

namespace {

QGridLayout *shapeGrid(QGridLayout *grid, int spacing)
{
    grid->setSizeConstraint(QLayout::SetNoConstraint);
    // A negative spacing leaves the layout's default spacing, as the outer grid uses.
    if (spacing >= 0)
        grid->setSpacing(spacing);
    return grid;
}

QGridLayout *newGrid(int spacing)
{
    return shapeGrid(new QGridLayout, spacing);
}

QtMaterialLabel *iconLabel(const QString &name, const QString &picture, const QString &tip)
{
    auto *label = new QtMaterialLabel(nullptr);
    label->setObjectName(name);
    label->setFixedSize(40, 40);
    label->setScaledContents(true);
    label->setPixmap(picturePixmap(picture));
    label->setToolTip(tip);
    return label;
}

QtMaterialFlatButton *modeButton(const QString &name, const QString &text)
{
    auto *button = new QtMaterialFlatButton(text, 7, nullptr);
    button->setObjectName(name);
    button->setBackgroundColor(QColor(227, 81, 81));
    button->setFixedWidth(200);
    // Both mode buttons start hidden; inDeleteMode reads delete mode from their visibility.
    button->hide();
    return button;
}

} // namespace

void LogPageFrame::build(MyDialog *page, QLayout *filters, const char *context, QWidget *rowsArea)
{
    const auto text = [context](const char *source) { return QCoreApplication::translate(context, source); };

    labelExport = iconLabel("labelExport", ":/myImages/png/icon-system-save.png", text("Export To Excel"));
    auto *top = newGrid(20);
    top->addLayout(filters, 0, 0);
    top->addWidget(labelExport, 0, 1, Qt::AlignRight | Qt::AlignTop);
    // Kept so that showExportProgress can later put the progress bar in row 1, under the filters
    // and the icon.
    topGrid = top;
    top->setRowStretch(1, 1);

    pushButtonCancel = modeButton("pushButtonCancel", text("Cancel"));
    labelDelete = iconLabel("labelDelete", ":/myImages/png/icon-system-delete.png", text("Delete"));
    pushButtonSelectAll = modeButton("pushButtonSelectAll", text("Select All"));
    auto *bottom = newGrid(20);
    bottom->addWidget(pushButtonCancel, 0, 0);
    bottom->addWidget(labelDelete, 0, 1);
    bottom->addWidget(pushButtonSelectAll, 0, 2);
    bottom->setRowStretch(1, 1);

    // Made after the canvas and in its cell, so that it stands on top of the rows' area.
    labelReadFailed = new QtMaterialLabel(text("Read failed!"), nullptr);
    labelReadFailed->setObjectName("labelReadFailed");
    labelReadFailed->setTextColor(Qt::white);
    labelReadFailed->hide();

    auto *grid = newGrid(-1);
    grid->addLayout(top, 0, 0);
    grid->addWidget(rowsArea, 1, 0);
    // Shares cell (1, 0) with rowsArea, centred at its top edge.
    grid->addWidget(labelReadFailed, 1, 0, Qt::AlignHCenter | Qt::AlignTop);
    grid->setRowStretch(1, 1);
    grid->addLayout(bottom, 2, 0);
    page->setLayout(grid);
}

void LogPageFrame::showExportProgress(int written, int total)
{
    // Below the filters and the export icon, and only while an export is written: the bar animates for as long
    // as it exists.
    if (!progressExport) {
        progressExport = new QtMaterialProgress(nullptr);
        progressExport->setObjectName("progressExport");
        // Spans both columns, so it runs under the filters and the export icon.
        topGrid->addWidget(progressExport, 1, 0, 1, 2);
    }
    // Until the rows are counted the bar only shows that the export runs.
    const Material::ProgressType type = total > 0 ? Material::ProgressByValue : Material::ProgressEndless;
    if (progressExport->progressType() != type)
        progressExport->setProgressType(type);
    if (total > 0) {
        progressExport->setRange(0, total);
        // qMin keeps the value in range: 1200 written of a total of 1000 shows 1000.
        progressExport->setValue(qMin(written, total));
    }
}

void LogPageFrame::hideExportProgress()
{
    if (!progressExport)
        return;
    progressExport->hide();
    progressExport->deleteLater();
    // Clearing the pointer makes the next export create a fresh bar; calling hide first removes
    // the bar from view at once, before the deferred delete runs.
    progressExport = nullptr;
}

void LogPageFrame::showReadFailed(bool shown)
{
    labelReadFailed->setVisible(shown);
    // raise puts the label above rowsArea, which shares its grid cell.
    if (shown)
        labelReadFailed->raise();
}

bool LogPageFrame::readFailedShown() const
{
    // isHidden reads the label's own flag, so the answer holds even while the page itself is not
    // shown.
    return !labelReadFailed->isHidden();
}

bool LogPageFrame::inDeleteMode() const
{
    // Delete mode means both buttons are shown.
    return !pushButtonCancel->isHidden() && !pushButtonSelectAll->isHidden();
}

void LogPageFrame::showDeleteButtons(bool shown)
{
    pushButtonCancel->setVisible(shown);
    pushButtonSelectAll->setVisible(shown);
}

QString LogPageFrame::chooseExportFile(QWidget *parent, const QString &kind)
{
    // The name is the current time as fourteen digits, an underscore, the kind and ".xlsx".
    const QString fileName = QDateTime::currentDateTime().toString("yyyyMMddhhmmss") + "_" + kind + ".xlsx";
    QString folder;
    readIniSetting("getOpenFileName", "exprotExcel", folder);
    // Without a remembered folder only the bare file name is proposed.
    const QString proposed = folder.isEmpty() ? fileName : folder + "/" + fileName;
    const QString path = QFileDialog::getSaveFileName(parent, tr("Save As"), proposed, tr("Excel Files(*.xlsx *.xls)"));
    // A cancelled dialog returns empty and leaves the remembered folder unchanged.
    if (path.isEmpty())
        return QString();
    // The folder of the chosen file is proposed by the next export.
    writeIniSetting("getOpenFileName", "exprotExcel", QFileInfo(path).absolutePath());
    return path;
}

namespace {
const char storedTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
} // namespace

QtMaterialDateTimeEdit *LogPageFrame::rangeEdit(const QString &objectName, QWidget *page)
{
    auto *edit = new QtMaterialDateTimeEdit(page);
    edit->setObjectName(objectName);
    // The edit shows times in the same format as the strings storedRange hands to the tables.
    edit->setDisplayFormat(storedTimeFormat);
    return edit;
}

void LogPageFrame::showLastWeek(QDateTimeEdit *start, QDateTimeEdit *end)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The start is exactly seven days before the end, at the same time of day.
    start->setDateTime(now.addDays(-7));
    end->setDateTime(now);
}

QVariantList LogPageFrame::storedRange(const QDateTimeEdit *start, const QDateTimeEdit *end)
{
    return {start->dateTime().toString(storedTimeFormat), end->dateTime().toString(storedTimeFormat)};
}
