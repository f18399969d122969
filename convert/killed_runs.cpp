/*
 * Runs one leftover sweep over the temp root or a given folder, and another for office pipes.
 */
#include "convert/killed_runs.h"

#include "platform/office/office_process.h"
#include "platform/temp_files.h"

void RemoveTempFilesOfKilledRuns()
{
    RemoveLeftoversOfKilledRuns(TempRoot());
    RemoveOfficePipesOfKilledRuns();
}

void RemoveStagedFilesOfKilledRuns(const std::string& folder)
{
    RemoveLeftoversOfKilledRuns(folder);
}
