/*
 * A base dialog that shows a read-only table through a CGridModel built on the dialog itself.
 * Around the table it offers find, copy, column sizing and optional rename and close buttons. The
 * expected order is: an optional SetProfileStore, then SetUpGrid, which resets the model, loads
 * the saved column widths and restores the window placement, then showing the dialog. The first
 * non-spontaneous show re-measures columns that were auto-sized and fits them to the window. done
 * writes the widths and placement back to the profile once. An event filter on every child turns
 * Enter and F3 into a find, except on the close button, where Enter closes the dialog.
 */
#include "grid_dialog.h"

#include "app/core/clipboard_formats.h"
#include "app/core/clipboard_text.h"
#include "app/core/desktop_services.h"
#include "app/core/display_paths.h"
#include "app/core/dpi_scale.h"
#include "platform/profile_store.h"
#include "ui/system_colours.h"
#include "ui/window_room.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

const QString kSettingsSection = QStringLiteral("Settings");
// How many rows are measured when columns are auto-sized on load and on first show; the auto-size
// button measures every row.
constexpr int kSampledRows = 50;
constexpr int kNarrowestColumn = 20;
// The width saved for a column that this run lacks and that has no valid saved value.
constexpr int kUnsavedWidth = 30;
// Cell padding beside the text, as the grid draws it.
constexpr int kCellMargin = 12;

// autoDefault is off so a focused button does not become the dialog's default; Enter is handled in
// eventFilter instead.
QPushButton* MakeButton(QWidget* parent, int id, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    button->setFont(parent->font());
    return button;
}

void SetFaceColour(QPushButton* button, const char* colour)
{
    // With system colours in use, the button keeps its native face.
    if (!UseSystemColors())
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; }").arg(QLatin1String(colour)));
}

}  // namespace

CGridDialog::CGridDialog(const Layout& layout, QWidget* parent) : QDialog(parent), m_layout(layout)
{
    setWindowTitle(layout.title);
    setSizeGripEnabled(true);
    auto* main = new QVBoxLayout(this);

    m_model = new CGridModel(*this, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QString::number(layout.gridId));
    m_grid->setModel(m_model);
    m_grid->setFont(font());
    m_grid->setSortingEnabled(true);
    // Sorting is enabled on the view, but no sort arrow is drawn in the header.
    m_grid->horizontalHeader()->setSortIndicatorShown(false);
    m_grid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: #DBE6DE; color: black; font-weight: bold; }"));
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setTextElideMode(Qt::ElideMiddle);
    m_grid->setWordWrap(false);
    m_grid->setStyleSheet(QStringLiteral("QTableView { background-color: white; color: black; }"));
    // Rows are sized from the grid font's height plus 6 pixels.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("Copy Selection")), &QAction::triggered, this,
                &CGridDialog::CopySelection);
        menu.exec(m_grid->viewport()->mapToGlobal(position));
    });
    main->addWidget(m_grid, 1);

    auto* bottom = new QHBoxLayout;
    m_total = new QLabel(QStringLiteral("总数："), this);
    m_total->setObjectName(QStringLiteral("1337"));
    m_findText = new QLineEdit(this);
    m_findText->setObjectName(QStringLiteral("1347"));
    m_findButton = MakeButton(this, 1344, QStringLiteral("查找"));
    connect(m_findButton, &QPushButton::clicked, this, &CGridDialog::Find);
    bottom->addWidget(m_total);
    bottom->addWidget(m_findText, 1);
    bottom->addWidget(m_findButton);
    bottom->addStretch(1);

    const int iconSize = DpiScaleStep(16);
    QPushButton* fit = MakeButton(this, 1335, QString());
    fit->setIcon(style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton));
    fit->setIconSize(QSize(iconSize, iconSize));
    connect(fit, &QPushButton::clicked, this, &CGridDialog::FitColumns);
    QPushButton* autoSize = MakeButton(this, 1336, QString());
    autoSize->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    autoSize->setIconSize(QSize(iconSize, iconSize));
    connect(autoSize, &QPushButton::clicked, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        AutoSizeColumns(-1);
        QApplication::restoreOverrideCursor();
    });
    bottom->addWidget(fit);
    bottom->addWidget(autoSize);
    // Rename accepts the dialog, while Close rejects it; both go through done and save the widths.
    if (layout.renameButton) {
        QPushButton* rename = MakeButton(this, 1334, QStringLiteral("重命名"));
        SetFaceColour(rename, "#CFD6E5");
        connect(rename, &QPushButton::clicked, this, &QDialog::accept);
        bottom->addWidget(rename);
    }
    m_closeButton = MakeButton(this, layout.closeId, QStringLiteral("关闭"));
    SetFaceColour(m_closeButton, "#EEF3FA");
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(m_closeButton);
    main->addLayout(bottom);

    // Only children that exist at this point are filtered, which covers every widget the
    // constructor made.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    resize(640, 420);
}

CGridDialog::~CGridDialog()
{
    // The view still asks for cells while the widgets go, after the derived dialog is gone.
    m_model->Detach();
}

void CGridDialog::SetProfileStore(ProfileStore* profile)
{
    m_profile.Set(profile);
}

// The model is reset first because loading the widths walks its columns. total is only shown in
// the label and can differ from rowCount.
void CGridDialog::SetUpGrid(int rowCount, int columnCount, int total)
{
    m_model->Reset(rowCount, columnCount);
    m_total->setText(QStringLiteral("总数: %1").arg(total));
    loadColumnWidths();
    restorePlacement();
}

void CGridDialog::restorePlacement()
{
    // A successful restore stops fitAutoSizedColumns from widening the window.
    if (const auto placement = profile().readBinary(m_layout.placementSection, kWindowPlacementValue))
        m_placementRestored = restoreGeometry(*placement);
}

// Parsing stops at the first entry that is not a non-negative number, so "80,120,x" yields two
// widths, and an empty value yields none. Unless exactly savedWidthCount widths are read, the
// columns are auto-sized instead, and m_autoSized makes the first show re-measure them.
void CGridDialog::loadColumnWidths()
{
    const QStringList numbers = profile().string(kSettingsSection, m_layout.widthsValue).split(QLatin1Char(','));
    QList<int> widths;
    for (const QString& number : numbers) {
        bool ok = false;
        const int width = number.trimmed().toInt(&ok);
        if (!ok || width < 0)
            break;
        widths.append(width);
    }
    m_autoSized = widths.size() != m_layout.savedWidthCount;
    if (m_autoSized) {
        AutoSizeColumns(kSampledRows);
        return;
    }
    // A width saved by a run that never showed its column may be too narrow for its header.
    for (int column = 0; column < std::min<int>(widths.size(), m_model->columnCount()); ++column)
        m_grid->setColumnWidth(column, std::max(widths[column], headerWidth(column)));
}

// Exactly savedWidthCount entries are written. For example, with 4 saved entries and 3 columns in
// this run, the fourth keeps its old value, or 30 if that value cannot be read.
void CGridDialog::saveColumnWidths()
{
    // Widths of columns without rows were never seen, let alone chosen: what was saved stays.
    if (m_model->rowCount() == 0)
        return;
    // A column missing from this run keeps what was saved for it.
    const QStringList saved = profile().string(kSettingsSection, m_layout.widthsValue).split(QLatin1Char(','));
    QStringList widths;
    for (int column = 0; column < m_layout.savedWidthCount; ++column) {
        if (column < m_model->columnCount()) {
            widths.append(QString::number(m_grid->columnWidth(column)));
            continue;
        }
        bool ok = false;
        const int width = column < saved.size() ? saved[column].trimmed().toInt(&ok) : 0;
        widths.append(QString::number(ok ? width : kUnsavedWidth));
    }
    profile().writeString(kSettingsSection, m_layout.widthsValue, widths.join(QLatin1Char(',')));
}

// m_saved makes sure the widths and placement are written only once, however many times done is
// called.
void CGridDialog::done(int result)
{
    if (!m_saved) {
        m_saved = true;
        saveColumnWidths();
        profile().writeBinary(m_layout.placementSection, kWindowPlacementValue, saveGeometry());
    }
    QDialog::done(result);
}

// The text is shortened as the view would show a long path, so one long value does not make the
// column huge.
int CGridDialog::measuredWidth(const QString& text, const QFontMetrics& metrics) const
{
    QString shortened = text;
    ShortenPath(shortened, 200, false);
    return metrics.horizontalAdvance(shortened) + kCellMargin;
}

// Header text is measured in bold, as the header's style sheet draws it, with the margin on both
// sides.
int CGridDialog::headerWidth(int column) const
{
    QFont bold = m_grid->font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(HeaderText(column)) + kCellMargin + kCellMargin;
}

// A negative maxRows measures every row. Each column becomes as wide as its header or its widest
// measured cell, whichever is larger.
void CGridDialog::AutoSizeColumns(int maxRows)
{
    const QFontMetrics cellMetrics(m_grid->font());
    const int rows = maxRows < 0 ? m_model->rowCount() : std::min(maxRows, m_model->rowCount());
    for (int column = 0; column < m_model->columnCount(); ++column) {
        int width = headerWidth(column);
        for (int row = 0; row < rows; ++row)
            width = std::max(width, measuredWidth(m_model->Text(row, column), cellMetrics));
        m_grid->setColumnWidth(column, width);
    }
    m_grid->viewport()->update();
}

// The viewport width is shared equally, and the last column takes what is left. For example, 500
// pixels over 3 columns gives 166, 166 and 168.
void CGridDialog::FitColumns()
{
    const int columns = m_model->columnCount();
    if (columns == 0)
        return;
    const int available = m_grid->viewport()->width();
    int used = 0;
    for (int column = 0; column + 1 < columns; ++column) {
        const int width = std::max(kNarrowestColumn, available / columns);
        m_grid->setColumnWidth(column, width);
        used += width;
    }
    m_grid->setColumnWidth(columns - 1, std::max(kNarrowestColumn, available - used));
}

// Searches case-insensitively for a substring, scanning row by row. It starts just after the
// selected current cell and wraps to the top. For example, with 10 rows and 3 columns, a selected
// (4,2) starts the search at (5,0), and a selected (9,2) starts it at (0,0).
void CGridDialog::Find()
{
    const QString wanted = m_findText->text().trimmed().toLower();
    if (wanted.isEmpty())
        return;
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    if (rows == 0 || columns == 0)
        return;
    int startRow = 0;
    int startColumn = 0;
    // The view makes a cell current when it takes the focus; only a chosen cell counts.
    const QModelIndex focus = m_grid->currentIndex();
    if (focus.isValid() && m_grid->selectionModel()->isSelected(focus)) {
        startRow = focus.row();
        startColumn = focus.column() + 1;
        if (startColumn >= columns) {
            startColumn = 0;
            startRow = startRow + 1 < rows ? startRow + 1 : 0;
        }
    }
    auto search = [&](int fromRow, int fromColumn) -> QModelIndex {
        for (int row = fromRow; row < rows; ++row) {
            for (int column = row == fromRow ? fromColumn : 0; column < columns; ++column) {
                if (m_model->Text(row, column).toLower().contains(wanted))
                    return m_model->index(row, column);
            }
        }
        return {};
    };
    QModelIndex hit = search(startRow, startColumn);
    // The second pass runs only when the first did not start at the top; otherwise every cell has
    // already been checked.
    if (!hit.isValid() && (startRow != 0 || startColumn != 0))
        hit = search(0, 0);
    // Clearing the selection means the next search starts from the top.
    if (!hit.isValid()) {
        m_grid->clearSelection();
        return;
    }
    m_grid->selectionModel()->setCurrentIndex(hit, QItemSelectionModel::ClearAndSelect);
    m_grid->scrollTo(hit);
}

// Copies the bounding rectangle of the selection as tab-separated columns with "\r\n" after each
// row. Cells inside the rectangle that are not selected are left empty, so the columns stay
// aligned.
void CGridDialog::CopySelection() const
{
    const QModelIndexList selected = m_grid->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    int top = m_model->rowCount(), bottom = -1, left = m_model->columnCount(), right = -1;
    for (const QModelIndex& index : selected) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
    }
    QString text;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            if (column > left)
                text += QLatin1Char('\t');
            if (m_grid->selectionModel()->isSelected(m_model->index(row, column)))
                text += m_model->Text(row, column);
        }
        text += QStringLiteral("\r\n");
    }
    CopyTextToClipboard(text, ClipboardFormat::UnicodeText, true);
}

void CGridDialog::showEvent(QShowEvent* event)
{
    // Before the dialog's own show handling, which centres it at its final size. The font may have
    // changed to fit the screen since the columns were first measured.
    if (!event->spontaneous() && std::exchange(m_autoSized, false)) {
        AutoSizeColumns(kSampledRows);
        fitAutoSizedColumns();
    }
    QDialog::showEvent(event);
}

// Widens the window when that is allowed, then shrinks the columns if they still do not fit.
// Narrow columns are kept, and the wider ones share what remains. For example, with widths 50, 100
// and 300 and room 300: share 100 keeps 50, share 125 keeps 100, then 300 exceeds 150, so the
// result is 50, 100 and 150.
void CGridDialog::fitAutoSizedColumns()
{
    const int columns = m_model->columnCount();
    QList<int> widths;
    int needed = 0;
    for (int column = 0; column < columns; ++column) {
        widths.append(m_grid->columnWidth(column));
        needed += widths.last();
    }
    m_grid->ensurePolished();
    // The vertical scroll bar's room is kept whether it shows or not: rows may come later by sorting.
    const int chrome =
        2 * m_grid->frameWidth() + m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid);
    int room = m_grid->width() - chrome;
    QRect area;
    // The window grows only when the placement was not restored and the work area is known. The
    // growth is capped by the room the window has in that area.
    if (needed > room && !m_placementRestored && GetWorkAreaOfWindow(windowHandle(), area)) {
        const int grow = std::min(needed - room, RoomForWindow(this, area).width() - width());
        if (grow > 0) {
            resize(width() + grow, height());
            room += grow;
        }
    }
    if (needed <= room)
        return;
    // The narrow columns keep their widths; the others share what is left equally, none below the
    // narrowest width.
    QList<int> ascending = widths;
    std::sort(ascending.begin(), ascending.end());
    int left = room;
    int share = 0;
    for (qsizetype i = 0; i < ascending.size(); ++i) {
        share = left / int(ascending.size() - i);
        if (ascending[i] > share)
            break;
        left -= ascending[i];
    }
    for (int column = 0; column < columns; ++column)
        m_grid->setColumnWidth(column, std::max(kNarrowestColumn, std::min(widths[column], share)));
}

// Return, Enter and F3 click Find through a queued call, so the click runs after this key event
// has been consumed. On the close button, these keys close the dialog instead.
bool CGridDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool findKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F3;
        if (findKey && watched != m_closeButton) {
            QMetaObject::invokeMethod(m_findButton, &QPushButton::click, Qt::QueuedConnection);
            return true;
        }
        if (findKey && watched == m_closeButton) {
            m_closeButton->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
