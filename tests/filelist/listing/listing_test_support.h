#pragma once

#include "filelist/model/listing/shell_listing.h"
#include "filelist/model/shell_list_model.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

class FakeListingOwner : public IListingOwner {
public:
    void OnScanProgress() override { ++progressCount; }
    void OnScanFinished() override { ++finishedCount; }
    void ShowListingMessage(const QString& text) override { messages.push_back(text); }

    int progressCount = 0;
    int finishedCount = 0;
    QStringList messages;
};

// The Filters panel as a test sets it; defaults list everything but hidden items, one level deep.
struct FilterSettings {
    QString mask;
    bool matchCase = false;
    bool regularExpression = false;
    bool files = true;
    bool folders = true;
    bool subfolders = false;
    bool hidden = false;
    QString minName, minPath, maxName, maxPath;
    QString condition;
    bool extractExif = false;
    bool extractId3 = false;

    void ApplyTo(CShellListing& listing) const;
};

// A folder tree in a temporary folder, listed through the threaded listing.
class ListingTest : public ::testing::Test {
protected:
    QString Root() const { return m_dir.path(); }
    QString PathOf(const QString& relative) const { return m_dir.path() + u'/' + relative; }
    void MakeFile(const QString& relative, const QByteArray& bytes = {});
    void MakeFolder(const QString& relative);
    void MakeLink(const QString& relative, const QString& target);

    // Lists the root with the settings and waits for the end; rows as root-relative paths, folders ending
    // in "/", sorted.
    QStringList ListRoot(const FilterSettings& settings);
    void WaitForFinish();
    QStringList RelativeRows() const;

    QTemporaryDir m_dir;
    CShellListModel m_list;
    FakeListingOwner m_owner;
    CShellListing m_listing {m_list, &m_owner};
};
