/*
 * Keeps skin values in one hash under lower-cased "skin.key" strings, and answers a lookup by
 * trying up to four such strings in turn. A skin becomes known through AddSkin, or implicitly
 * through SetValue.
 */
#include "ui/skin.h"

CSkin::CSkin()
{
    Clear();
}

CSkin::~CSkin() = default;

void CSkin::Clear()
{
    m_values.clear();
    m_skinSet.clear();
    m_currentSkin.clear();
}

void CSkin::SetValue(const QString& skinName, const QString& key, quint32 value)
{
    if (!skinName.isEmpty() && !m_skinSet.contains(skinName))
        AddSkin(skinName);
    // ("Default", "Menu.Text") is stored under "default.menu.text", and an empty skin name gives
    // ".menu.text".
    m_values.insert((skinName + u'.' + key).toLower(), value);
}

int CSkin::AddSkin(const QString& skinName)
{
    if (!m_skinSet.contains(skinName)) {
        m_skinSet.insert(skinName);
        m_skinList.append(skinName);
    }
    // A name already known is ignored, and 1 comes back either way.
    return 1;
}

quint32 CSkin::GetValue(const QString& key, const QString& section) const
{
    const QString sectionKey = section + u'.' + key;
    for (const QString& candidate :
         {m_currentSkin + u'.' + sectionKey, u'.' + sectionKey, m_currentSkin + u'.' + key, u'.' + key}) {
        const auto found = m_values.constFind(candidate.toLower());
        if (found != m_values.constEnd())
            return *found;
    }
    return 0;
}

bool CSkin::SelectSkin(const QString& skinName)
{
    if (!m_skinSet.contains(skinName))
        return false;
    m_currentSkin = skinName;
    return true;
}

int CSkin::LoadDefaults()
{
    return 1;
}
