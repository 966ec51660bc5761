#include "pages/messages/loglistpage.h"

#include "devicelink/stationhub.h"
#include "materialwidgets/qtmaterialdatetimeedit.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "pages/messages/workbookexport.h"
#include "shell/orvmessagebox.h"

#include <QCoreApplication>
#include <QGridLayout>

LogListPage::LogListPage(const QString &id, const QString &name, const Texts &pageTexts, const LogPace &logPace,
                         QWidget *parent)
    : MyDialog(id, name, parent), pace(logPace), texts(pageTexts)
{
    listingTurn.setSingleShot(true);
    listingTurn.setInterval(0);
    dateTimeEditStart = LogPageFrame::rangeEdit("dateTimeEditStart", this);
    dateTimeEditEnd = LogPageFrame::rangeEdit("dateTimeEditEnd", this);
}

QString LogListPage::pageText(const char *source) const
{
    return QCoreApplication::translate(texts.context, source);
}

QVariantList LogListPage::storedRange() const
{
    return LogPageFrame::storedRange(dateTimeEditStart, dateTimeEditEnd);
}

void LogListPage::buildPage(const QList<QPair<QString, QWidget *>> &filters, QWidget *rowsArea)
{
    auto *grid = new QGridLayout;
    grid->setSizeConstraint(QLayout::SetNoConstraint);
    grid->setSpacing(20);
    int row = 0;
    for (const auto &filter : filters) {
        grid->addWidget(new QtMaterialLabel(filter.first, nullptr), row, 0);
        grid->addWidget(filter.second, row, 1);
        ++row;
    }
    const int rangeColumn = filters.isEmpty() ? 0 : 2;
    grid->addWidget(new QtMaterialLabel(pageText("Start Time:"), nullptr), 0, rangeColumn);
    grid->addWidget(dateTimeEditStart, 0, rangeColumn + 1);
    grid->addWidget(new QtMaterialLabel(pageText("End Time:"), nullptr), 1, rangeColumn);
    grid->addWidget(dateTimeEditEnd, 1, rangeColumn + 1);
    // The spare space lies to the right of and below the filters.
    grid->setColumnStretch(rangeColumn + 2, 1);
    grid->setRowStretch(qMax(row, 2), 1);
    frame.build(this, grid, texts.context, rowsArea);
    LogPageFrame::showLastWeek(dateTimeEditStart, dateTimeEditEnd);

    connect(dateTimeEditStart, &QDateTimeEdit::dateTimeChanged, this, &LogListPage::dateTimeChanged);
    connect(dateTimeEditEnd, &QDateTimeEdit::dateTimeChanged, this, &LogListPage::dateTimeChanged);
    StationHub::onPageEnter(this, [this](const QString &, const QString &) { slotsPageEnter(); });
    connect(frame.labelExport, &QtMaterialLabel::signalsPressed, this, &LogListPage::labelExport_pressed);
    connect(frame.labelDelete, &QtMaterialLabel::signalsPressed, this, &LogListPage::labelDelete_pressed);
    connect(frame.pushButtonCancel, &QAbstractButton::clicked, this, &LogListPage::pushButtonCancel_clicked);
    connect(frame.pushButtonSelectAll, &QAbstractButton::clicked, this, &LogListPage::pushButtonSelectAll_clicked);
}

void LogListPage::resetFilters() {}

bool LogListPage::completeList()
{
    return true;
}

void LogListPage::markAll(bool) {}

void LogListPage::slotsPageEnter()
{
    if (!isVisible())
        return;
    loading = true;
    resetFilters();
    LogPageFrame::showLastWeek(dateTimeEditStart, dateTimeEditEnd);
    reload();
    loading = false;
}

void LogListPage::dateTimeChanged()
{
    // During a page entry the entry itself reloads once the edits are set.
    if (!loading)
        reload();
}

void LogListPage::labelDelete_pressed()
{
    if (deletingNow)
        return;
    if (!frame.inDeleteMode()) {
        frame.showDeleteButtons(true);
        emit signalsLogsVisible(true);
        return;
    }
    frame.showDeleteButtons(true);
    emit signalsLogsVisible(true);
    // The count and the delete cover the whole list, not the part of it read so far.
    if (!completeList())
        return;

    ORVMessageBox box(QString::asprintf(pageText(texts.deleteQuestion).toUtf8().constData(), markedCount()), 450, 160,
                      false, 2, nullptr);
    if (box.exec() != QDialog::Accepted)
        return;
    // A page deletes all that is marked or nothing, or slice by slice (each slice whole) while the window answers;
    // the list is read again either way.
    deletingNow = true;
    const bool deleted = deleteMarked();
    deletingNow = false;
    if (!deleted)
        StationHub::toast(pageText("Delete failed!"));
    reload();
}

void LogListPage::pushButtonSelectAll_clicked()
{
    if (deletingNow)
        return;
    // Every listed entry is marked, also those a listing under way has not reached yet.
    if (!completeList())
        return;
    markAll(true);
    emit signalsLogsChecked(true);
}

void LogListPage::pushButtonCancel_clicked()
{
    if (deletingNow)
        return;
    markAll(false);
    emit signalsLogsChecked(false);
    emit signalsLogsVisible(false);
    frame.showDeleteButtons(false);
}

void LogListPage::labelExport_pressed()
{
    if (exporting || deletingNow)
        return;
    // Whether the list holds anything is known only once it is read to its end.
    if (!completeList())
        return;
    if (isListEmpty()) {
        StationHub::toast(pageText(texts.nothingToExport));
        return;
    }
    const QString path = LogPageFrame::chooseExportFile(this, texts.exportKind);
    if (path.isEmpty())
        return;

    // The rows are read while the window goes on answering; what it does meanwhile must not put another
    // project's rows into this one's workbook.
    exporting = true;
    frame.showExportProgress(0, 0);
    bool ok = false;
    {
        WorkbookExport out(path, QString::fromLatin1(texts.exportKind), exportHeaders(), pace.exportSliceMs);
        out.setProgressHandler([this](int written, int total) { frame.showExportProgress(written, total); });
        const QMetaObject::Connection switched =
            StationHub::onProjectChanged(this, [&out](const QString &) { out.cancel(); });
        ok = writeExport(out) && out.finish();
        disconnect(switched);
    }
    frame.hideExportProgress();
    exporting = false;
    StationHub::toast(ok ? pageText("Exprot successfully") : pageText("Export failed"));
}
