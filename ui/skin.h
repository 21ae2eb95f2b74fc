#pragma once

#include "app/core/colours.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// Named colour schemes ("skins") as one flat table of 32-bit values: colours, sizes and switches.
// A value lives under skin name + "." + key, lower-cased; the unnamed base skin's entries start
// with the dot. Lookups fall back from the current skin to the base skin, and from the section
// to no section.
class CSkin {
public:
    CSkin();
    virtual ~CSkin();
    CSkin(const CSkin&) = delete;
    CSkin& operator=(const CSkin&) = delete;

    // Empties the values, the set of skins and the current skin; the skin list stays.
    void Clear();
    void SetValue(const QString& skinName, const QString& key, quint32 value);
    int AddSkin(const QString& skinName);
    // The first that exists of current.section.key, .section.key, current.key, .key; else 0.
    quint32 GetValue(const QString& key, const QString& section) const;
    // Only a known name, with its case, is selected.
    virtual bool SelectSkin(const QString& skinName);
    const QStringList& GetSkinList() const { return m_skinList; }
    const QString& GetCurrentSkin() const { return m_currentSkin; }
    virtual int LoadDefaults();

private:
    QHash<QString, quint32> m_values;
    QSet<QString> m_skinSet;
    QStringList m_skinList;
    QString m_currentSkin;
};
