#pragma once
// The journal of guest calls: its records (core/calljournalrecords.h), its readers (core/calljournalreaders.h) and
// its one writer, Journal (core/calljournalwriter.h).

#include "core/calljournalreaders.h"
#include "core/calljournalrecords.h"
#include "core/calljournalwriter.h"
