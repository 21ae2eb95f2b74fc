/*
 * Lays out the folder tree, the splitter bar and the file list side by side, with an optional
 * header over the tree. The constructor sets starting x positions and hands the panes to the
 * CxSplitterWnd, which owns the horizontal split. Arrange runs on resize, on a header change and
 * on each splitter move, and fills in heights, the list's width out to the right edge, and the
 * header's place.
 */
#include "tree_list_area.h"

#include "window_control_ids.h"

#include "app/core/dpi_scale.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace {

constexpr int kBarWidth = 5;
constexpr int kHeaderGap = 4;
constexpr int kTreeWidth = 240;
// A person sees this many rows of the list before renaming them, whatever the font.
constexpr int kLeastListRows = 5;

}  // namespace

CTreeListArea::CTreeListArea(QWidget* tree, QWidget* list, ProfileStore& profile, QWidget* parent)
    : QWidget(parent), m_tree(tree), m_list(list), m_bar(new QWidget(this)), m_splitter(this)
{
    m_tree->setParent(this);
    m_list->setParent(this);
    m_bar->setObjectName(ControlName(kControlSplitter));
    // Heights of 1 are placeholders for Arrange. The bar starts a pixel past the tree, and the
    // list a pixel past the bar's last column, as right() is x + width - 1.
    m_tree->setGeometry(0, 0, DpiScaleX(kTreeWidth), 1);
    m_bar->setGeometry(DpiScaleX(kTreeWidth) + 1, 0, DpiScaleX(kBarWidth), 1);
    m_list->setGeometry(m_bar->geometry().right() + 2, 0, 1, 1);
    m_splitter.BindWithControl(this, kControlSplitter);
    m_splitter.AttachAsLeftPane(kControlFolderTree);
    m_splitter.AttachAsRightPane(kControlFileList);
    m_splitter.SetProfileStore(&profile);
    // The header follows the tree's new width.
    connect(&m_splitter, &CxSplitterWnd::splitterMoved, this, &CTreeListArea::Arrange);
}

QSize CTreeListArea::minimumSizeHint() const
{
    int height = DpiScaleY(100);
    if (const auto* table = qobject_cast<const QTableView*>(m_list)) {
        // A table gets room for its header, five rows, the scroll bar and both frame edges: a
        // header of 24, rows of 20, a bar of 16 and a frame of 1 give 24 + 100 + 16 + 2 = 142.
        height = std::max(height, table->horizontalHeader()->sizeHint().height()
                                      + kLeastListRows * table->verticalHeader()->defaultSectionSize()
                                      + table->horizontalScrollBar()->sizeHint().height() + 2 * table->frameWidth());
    }
    return {DpiScaleX(100), height};
}

void CTreeListArea::SetHeader(QWidget* header)
{
    if (m_header == header)
        return;
    m_header = header;
    if (header) {
        header->setParent(this);
        header->setVisible(IsTreeShown());
    }
    Arrange();
}

bool CTreeListArea::IsTreeShown() const
{
    return !m_tree->isHidden();
}

void CTreeListArea::ShowTree(bool show)
{
    if (show == IsTreeShown())
        return;
    m_tree->setVisible(show);
    m_bar->setVisible(show);
    if (m_header)
        m_header->setVisible(show);
    if (!show) {
        // Kept before CollapseLeft moves the bar to the edge.
        m_shownBarX = m_bar->x();
        m_splitter.CollapseLeft();
        return;
    }
    m_splitter.RestorePosition();
    // Nothing kept yet: the bar goes back to where it stood before it folded.
    if (m_bar->x() == 0) {
        m_bar->move(m_shownBarX, m_bar->y());
        m_splitter.RecalcLayout();
        Arrange();
    }
}

void CTreeListArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

void CTreeListArea::Arrange()
{
    const int height = this->height();
    // The tree drops below the header's hint height plus the gap: a hint of 30 puts the tree at 34
    // and gives the header a height of 30.
    const int treeTop = m_header ? m_header->sizeHint().height() + kHeaderGap : 0;
    m_tree->setGeometry(m_tree->x(), treeTop, m_tree->width(), std::max(0, height - treeTop));
    m_bar->setGeometry(m_bar->x(), 0, m_bar->width(), height);
    m_list->setGeometry(m_list->x(), 0, std::max(0, width() - m_list->x()), height);
    m_splitter.RecalcLayout();
    // Placed after RecalcLayout so it takes the tree's x and width as the splitter left them.
    if (m_header)
        m_header->setGeometry(m_tree->x(), 0, m_tree->width(), treeTop - kHeaderGap);
}
