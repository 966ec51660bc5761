#include "pages/messages/pagelog.h"

#include "core/devicelog.h"
#include "devicelink/stationhub.h"
#include "pages/messages/messagerowdelegate.h"
#include "pages/messages/messagerowsview.h"
#include "pages/messages/workbookexport.h"
#include "shell/lazygrid.h"

#include <QHash>
#include <QScrollBar>
#include <QTimer>

namespace {

// How often the view is told of the rows listed meanwhile: each time it lays out its scroll range anew.
constexpr qint64 showListedEveryMs = 250;

const LogListPage::Texts pageTexts = {"PageLog", QT_TRANSLATE_NOOP("PageLog", "No logs"),
                                      QT_TRANSLATE_NOOP("PageLog", "%d logs will be deleted."), "log"};

} // namespace

PageLog::PageLog(const QString &id, const QString &name, QWidget *parent, const LogPace &logPace)
    : LogListPage(id, name, pageTexts, logPace, parent), model(logPace.listingSlice)
{
    setObjectName("PageLog");

    view = new MessageRowsView(this);
    view->setObjectName("canvasRows");
    view->setItemDelegate(new MessageRowDelegate(view));
    view->setModel(&model);
    connect(view, &MessageRowsView::rowPressed, this, &PageLog::slotsRowPressed);
    connect(this, &LogListPage::signalsLogsVisible, view, &MessageRowsView::setCheckBoxesShown);
    // A newer listing goes on in the same turns: an older one is abandoned as the model begins anew.
    connect(&listingTurn, &QTimer::timeout, this, [this] {
        if (listRead && !model.isListed())
            listSome(false);
    });
    // The range is the page's only filter.
    buildPage({}, view);
}

bool PageLog::moveListByKey(int key)
{
    return moveLongListByKey(view->verticalScrollBar(), key);
}

int PageLog::markedCount() const
{
    return model.markedCount();
}

void PageLog::reload()
{
    // The delete lists again when it is done.
    if (deleting())
        return;
    frame.showDeleteButtons(false);
    view->setCheckBoxesShown(false);
    const QVariantList range = storedRange();
    listRead = model.begin(range.at(0).toString(), range.at(1).toString());
    if (!listRead) {
        // An empty list would say the log holds no entries of the range.
        model.clear();
        frame.showReadFailed(true);
        StationHub::toastReadFailed(tr("Read failed!"));
        return;
    }
    frame.showReadFailed(false);
    view->scrollToTop();
    sinceShown.start();
    listSome(false);
}

void PageLog::finishListing()
{
    if (listRead && !model.isListed())
        listSome(true);
}

bool PageLog::completeList()
{
    finishListing();
    return listRead && model.isListed();
}

void PageLog::listSome(bool toTheEnd)
{
    // A short range is listed at once; a long one shows its first rows and goes on over several turns of the event
    // loop, so that it never holds the window still for long.
    const bool read = toTheEnd ? model.finish() : model.listMore(pace.deviceLogListingMs);
    if (!read) {
        // The rows listed so far stay; what acts on the whole list reads the rest first.
        model.showListed();
        StationHub::toastReadFailed(tr("Read failed!"));
        return;
    }
    if (model.isListed()) {
        listed();
        return;
    }
    // The view lays its scroll range out anew each time it is told of more: a few times a second, not at every turn.
    if (sinceShown.elapsed() >= showListedEveryMs) {
        model.showListed();
        sinceShown.start();
    }
    listingTurn.start();
}

void PageLog::listed()
{
    model.showListed();
    if (model.leftOut() > 0)
        StationHub::toast(tr("%1 logs cannot be listed: their ids are out of range.").arg(model.leftOut()));
    emit signalsListed();
}

void PageLog::slotsRowPressed(int row)
{
    if (view->checkBoxesShown())
        model.setMarked(row, !model.isMarked(row));
}

void PageLog::markAll(bool marked)
{
    model.markAll(marked);
}

bool PageLog::isListEmpty() const
{
    return model.listedCount() == 0;
}

bool PageLog::deleteMarked()
{
    // Exactly the marked entries of the list go, by id.
    return DeviceLogStore::deleteEntries(model.markedIds());
}

QStringList PageLog::exportHeaders() const
{
    return {"Time", "Address", "Device", "Event", "Type"};
}

bool PageLog::writeExport(WorkbookExport &out)
{
    // The type names are few; each is looked up once rather than once per entry.
    const QHash<int, QString> typeNames = DeviceLogStore::typeNames();
    // Exactly the entries listed, in the list's order, with their whole texts read fresh a batch at a time, each
    // batch handed to the writer.
    // A copy: the window answers between batches, and a new listing meanwhile must not change what is walked.
    const QVector<int> ids = model.listedIds();
    out.setTotal(ids.size());
    constexpr int exportBatch = 500;
    QList<DeviceLogLine> lines;
    for (int at = 0; at < ids.size(); at += exportBatch) {
        const QVector<int> batchIds = ids.mid(at, exportBatch);
        if (!DeviceLogStore::readLines(batchIds, lines))
            return false;
        // An entry deleted since it was listed cannot be written: the workbook would not hold the list.
        if (lines.size() != batchIds.size())
            return false;
        QVector<QStringList> batch;
        batch.reserve(lines.size());
        for (const DeviceLogLine &line : qAsConst(lines))
            batch.append(QStringList{line.time, line.address, line.device, line.event, typeNames.value(line.type)});
        if (!out.addRows(std::move(batch)))
            return false;
    }
    return true;
}
