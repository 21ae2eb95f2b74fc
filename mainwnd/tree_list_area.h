#pragma once

#include "ui/splitter_wnd.h"

#include <QPointer>
#include <QWidget>

class ProfileStore;

// The band of the window that holds the folder tree and the file list side by side, split by the
// toolkit's bar 1014. The bar decides where the tree ends and the list begins; the band gives them
// its height and the list its right edge. In the expanded layout a header (caption and path box)
// rides above the tree at the tree's width.
class CTreeListArea : public QWidget {
    Q_OBJECT

public:
    CTreeListArea(QWidget* tree, QWidget* list, ProfileStore& profile, QWidget* parent);

    CxSplitterWnd& Splitter() { return m_splitter; }
    QWidget* Bar() const { return m_bar; }
    // The widget above the tree, or none; the area takes it as its child.
    void SetHeader(QWidget* header);
    bool IsTreeShown() const;
    // Hiding folds the bar to the left edge; showing puts it back where it was kept.
    void ShowTree(bool show);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Arrange();

    QWidget* m_tree;
    QWidget* m_list;
    QWidget* m_bar;
    QPointer<QWidget> m_header;
    CxSplitterWnd m_splitter;
    int m_shownBarX = 0;
};
