#pragma once

#include "engine/new_name_pipeline.h"

// Prepares a job for the criteria as a preview run would and computes the new name of one row.
inline QString NewNameOf(const RenameCriteria& criteria, const QString& name, bool isFolder = false,
                         const QString& clipboardText = QString())
{
    NewNameJob job;
    job.clipboardText = clipboardText;
    PrepareNewNameJob(criteria, job);
    job.name = name;
    job.folder = QStringLiteral("/photos");
    job.isFolder = isFolder ? 0x10 : 0;
    job.counter = 1;
    QString newLocation;
    return ComputeNewName(criteria, job, newLocation);
}

// Prepares the job (whose run and row fields the test has set) and computes its row's new name.
inline QString PrepareAndCompute(const RenameCriteria& criteria, NewNameJob& job, QString* newLocation = nullptr)
{
    PrepareNewNameJob(criteria, job);
    QString location;
    const QString newName = ComputeNewName(criteria, job, location);
    if (newLocation)
        *newLocation = location;
    return newName;
}
