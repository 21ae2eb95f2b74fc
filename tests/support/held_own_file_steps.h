#pragma once

#include "platform/own_file_steps.h"

#include <utility>

// A share that stopped answering under the program's own files, as the window's runner meets it: the first
// step asked waits (is held, not run) until Answer(), and every step asked meanwhile is refused at once.
class HeldOwnFileSteps {
public:
    HeldOwnFileSteps()
        : m_previous(SetOwnFileStepRunner([this](const QString& /*path*/, OwnFileStepKind /*kind*/, OwnFileStep step) {
              if (!m_held)
                  m_held = std::move(step);
              return false;
          }))
    {
    }
    ~HeldOwnFileSteps() { Answer(); }
    HeldOwnFileSteps(const HeldOwnFileSteps&) = delete;
    HeldOwnFileSteps& operator=(const HeldOwnFileSteps&) = delete;

    // The share answers: the held step ends, and later steps run in place.
    void Answer()
    {
        if (m_answered)
            return;
        m_answered = true;
        SetOwnFileStepRunner(std::move(m_previous));
        if (m_held)
            m_held();
    }

private:
    OwnFileStepRunner m_previous;
    OwnFileStep m_held;
    bool m_answered = false;
};
