#pragma once
// The pace of the log pages' long work: a listing, a delete and an export go in steps short enough for the window to
// answer between two. main hands the pages the station's pace, these values; tests hand small steps to see a listing,
// a delete or an export of many.

#include "model/loglisting.h"
#include "pages/messages/workbookexport.h"

#include <QtGlobal>

struct LogPace
{
    // Ids a listing reads per statement.
    int listingSlice = logListingSlice;
    // How long the message log page and the device log page list within one turn of the event loop (at least one
    // statement a turn).
    qint64 messageLogListingMs = 15;
    qint64 deviceLogListingMs = 40;
    // Entries the message log page deletes per transaction; the window answers between two.
    int messageDeleteSlice = 500;
    // How long an export reads before the event loop gets its turn.
    int exportSliceMs = WorkbookExport::defaultSliceMs;
};
