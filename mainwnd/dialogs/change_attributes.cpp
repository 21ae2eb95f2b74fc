/*
 * A dialog with one group of three radio buttons (no change, clear, set) for each of four
 * attributes, packed into one flags word. Each attribute has its own set bit and clear bit, and a
 * word of 0 leaves every attribute alone. SetFlags shows a word in the radios, and accept rebuilds
 * the word from the radios, so GetFlags reflects the last of the two calls.
 */
#include "change_attributes.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// These values double as the button ids within each QButtonGroup, so checkedId() and button()
// convert directly between a choice and its button.
enum Choice { kNoChange = 0, kClear = 1, kSet = 2 };

struct AttributeRow {
    const char* label;
    int ids[3];  // no change, clear, set
    quint32 setBit;
    quint32 clearBit;
};

// Each attribute has its own pair of bits. For example, 0x201 means set read-only and clear
// hidden, with the other two attributes left unchanged.
constexpr AttributeRow kRows[4] = {
    {"只读", {1147, 1148, 1149}, 0x1, 0x2},
    {"存档", {1143, 1144, 1145}, 0x10, 0x20},
    {"隐藏", {1141, 1139, 1140}, 0x100, 0x200},
    {"系统", {1152, 1153, 1154}, 0x1000, 0x2000},
};

// If a word carries both bits of an attribute, the clear choice is the one shown.
Choice ChoiceFromFlags(const AttributeRow& row, quint32 flags)
{
    if (flags & row.clearBit)
        return kClear;
    return (flags & row.setBit) ? kSet : kNoChange;
}

}  // namespace

CChangeAttributes::CChangeAttributes(QWidget* parent)
    : COptionDialog({QStringLiteral("更改属性"),
                     QStringLiteral("文件属性重新命名期间将改变。在主屏幕上<br>单击 <b>重命名</b> "
                                    "，根据上述条件修改所选文件的属性。"),
                     QStringLiteral("::/changingfileattributes.htm"), QStringLiteral("::/changingfileattributes.htm"),
                     true},
                    parent)
{
    auto* grid = new QGridLayout;
    static const char* const kChoiceTexts[3] = {"无更改", "清除", "设置"};
    for (int i = 0; i < 4; ++i) {
        auto* box = new QGroupBox(QString::fromUtf8(kRows[i].label), this);
        auto* line = new QHBoxLayout(box);
        m_groups[i] = new QButtonGroup(this);
        for (int choice = 0; choice < 3; ++choice) {
            auto* radio =
                NamedControl(new QRadioButton(QString::fromUtf8(kChoiceTexts[choice]), box), kRows[i].ids[choice]);
            m_groups[i]->addButton(radio, choice);
            line->addWidget(radio);
        }
        // The four groups form a 2 by 2 grid: i / 2 gives the row and i % 2 the column.
        grid->addWidget(box, i / 2, i % 2);
    }
    Body()->addLayout(grid);
    // A new dialog shows "no change" for every attribute and reports 0 until SetFlags or accept is
    // called.
    SetFlags(0);
}

CChangeAttributes::~CChangeAttributes() = default;

void CChangeAttributes::SetFlags(quint32 flags)
{
    m_flags = flags;
    for (int i = 0; i < 4; ++i)
        m_groups[i]->button(ChoiceFromFlags(kRows[i], flags))->setChecked(true);
}

// A word built here never holds both bits of the same attribute, since each group has exactly one
// checked choice.
void CChangeAttributes::accept()
{
    quint32 flags = 0;
    for (int i = 0; i < 4; ++i) {
        const int choice = m_groups[i]->checkedId();
        if (choice == kClear)
            flags |= kRows[i].clearBit;
        else if (choice == kSet)
            flags |= kRows[i].setBit;
    }
    m_flags = flags;
    COptionDialog::accept();
}
