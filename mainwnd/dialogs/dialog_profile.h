#pragma once

#include <memory>

class ProfileStore;

// The profile a dialog keeps its placement and widths in: the caller's, else the user's own,
// opened when first needed.
class DialogProfile {
public:
    DialogProfile();
    ~DialogProfile();

    void Set(ProfileStore* profile) { m_profile = profile; }
    ProfileStore& Get();

private:
    ProfileStore* m_profile = nullptr;
    std::unique_ptr<ProfileStore> m_own;
};
