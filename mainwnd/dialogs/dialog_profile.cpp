/*
 * Get uses the profile passed to Set when there is one. Otherwise it opens the user's profile once
 * and keeps it for the object's lifetime.
 */
#include "dialog_profile.h"

#include "platform/profile_store.h"

DialogProfile::DialogProfile() = default;
DialogProfile::~DialogProfile() = default;

ProfileStore& DialogProfile::Get()
{
    if (m_profile)
        return *m_profile;
    if (!m_own)
        m_own = ProfileStore::openUserProfile();
    return *m_own;
}
