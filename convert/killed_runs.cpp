/*
 * Clears up after dead runs recorded in the default folder.
 */
#include "convert/killed_runs.h"

#include "platform/run_record.h"

void removeLeftoversOfKilledRuns()
{
    removeLeftoversOfDeadRuns(defaultRunRecordFolder());
}
