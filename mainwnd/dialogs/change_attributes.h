#pragma once

#include "option_dialog.h"

#include <QtGlobal>

#include <array>

class QButtonGroup;

// The attribute changes of a rename: per attribute one "set" and one "clear" bit of a word
// (0: change nothing).
class CChangeAttributes : public COptionDialog {
    Q_OBJECT

public:
    explicit CChangeAttributes(QWidget* parent = nullptr);
    ~CChangeAttributes() override;

    void SetFlags(quint32 flags);
    quint32 GetFlags() const { return m_flags; }

    void accept() override;

private:
    quint32 m_flags = 0;
    std::array<QButtonGroup*, 4> m_groups {};
};
