/*
 * Builds the text and colour of each list cell for CShellListModel and loads on demand what some
 * columns need. Item dates and custom-column text are computed once and cached in the record's
 * extras behind loaded flags. When the custom template asks for digests, reads run in
 * BackgroundDigests, a 30 ms timer polls their finished count, and any change to it marks the
 * whole custom column changed so its cells are asked again.
 */
#include "shell_list_model.h"

#include "engine/text/attributes.h"
#include "engine/text/case_mapping.h"
#include "engine/text/path_parts.h"
#include "engine/text/time_conversion.h"
#include "item_size_text.h"
#include "metadata/digest/hash_cache.h"
#include "metadata/properties/property_date_text.h"

#include <optional>

namespace {

const QColor kSubPathColour(0, 0, 255);

QString PlannedOrCurrentTime(int64_t planned, const ListItemData& record, int64_t current)
{
    // With neither a planned time nor known facts the cell stays blank instead of showing an
    // unknown current time.
    if (planned == 0 && record.factsUnknown)
        return {};
    return FormatFileTimeForDisplay(planned != 0 ? planned : current);
}

bool HasRawImageExtension(const QString& name)
{
    static const QStringList extensions = {".jpg", ".jpeg", ".tif", ".tiff", ".cr2", ".crw", ".nef"};
    return extensions.contains(FoldCaseUnits(GetExtension(name)));
}

}  // namespace

QString CShellListModel::GetItemSizeText(int row) const
{
    const ListItemData* record = FindRecordWithFacts(row);
    return record && !record->factsUnknown ? FormatItemSizeText(record->size, m_sizeMode) : QString();
}

void CShellListModel::LoadItemDate(ListItemData& record) const
{
    // Runs once per record while itemDateLoaded stays set; ListRowsAgainInPlace clears it.
    if (!m_extractFileProperties || (record.extras && record.extras->itemDateLoaded))
        return;
    if (m_itemDateSource)
        SetItemDate(record, ReadItemDate(*m_itemDateSource, record));
    else
        SetItemDate(record, {});
}

BackgroundDigests& CShellListModel::DigestReads() const
{
    if (!m_digests) {
        // Created on first use, so the timer's connection is made exactly once; self is needed
        // because getters that are const reach here.
        m_digests = std::make_unique<BackgroundDigests>();
        m_digestPoll.setInterval(30);
        auto* self = const_cast<CShellListModel*>(this);  // the cells are filled from const getters
        QObject::connect(&m_digestPoll, &QTimer::timeout, self, [self] { self->PollDigestReads(); });
    }
    return *m_digests;
}

bool CShellListModel::CustomDigestsReady(int row) const
{
    // True when no digests are needed or this row's read has ended. Pending stores a placeholder
    // and starts the poll while leaving customTextLoaded unset, so the cell is expanded later;
    // Cancelled stores empty text marked loaded, so it stays empty.
    if (!CustomColumnAsksDigests())
        return true;
    ListItemExtras& extras = m_rows[size_t(row)]->Extras();
    switch (DigestReads().Ask(GetItemFullPath(row))) {
    case BackgroundDigests::State::Ready:
    case BackgroundDigests::State::Failed:  // the cell shows what a failed read gives
        return true;
    case BackgroundDigests::State::Pending:
        extras.customText = QStringLiteral("正在计算摘要…");
        m_digestPoll.start();
        return false;
    case BackgroundDigests::State::Cancelled:
        extras.customText.clear();
        extras.customTextLoaded = true;
        return false;
    }
    return true;
}

// Runs on the window's thread: finished reads are seen by their count, and the cells waiting on them are
// asked again.
void CShellListModel::PollDigestReads()
{
    const std::uint64_t finished = m_digests->FinishedCount();
    if (!m_digests->IsBusy())
        m_digestPoll.stop();
    if (finished == m_digestsSeen || m_rows.empty())
        return;
    m_digestsSeen = finished;
    // The finished count does not say which rows finished, so the whole custom column is marked
    // changed.
    emit dataChanged(index(0, ColCustom), index(GetRowCount() - 1, ColCustom));
}

void CShellListModel::CancelDigestReads()
{
    if (!m_digests || !m_digests->IsBusy())
        return;
    m_digests->Cancel();
    // Cells asked again now see the Cancelled state and settle on empty text.
    if (!m_rows.empty())
        emit dataChanged(index(0, ColCustom), index(GetRowCount() - 1, ColCustom));
}

bool CShellListModel::CustomColumnAsksDigests() const
{
    return m_templateExpander && m_customTemplate.contains(QLatin1String("hash:"), Qt::CaseInsensitive);
}

QString CShellListModel::ExpandCustomTemplate(int row) const
{
    // The digests were read aside: the window's thread takes them from the cache and reads no file.
    std::optional<CachedDigestsOnlyScope> cachedOnly;
    // The scope lives until return, so it covers ExpandItemTemplate; without digests nothing is
    // restricted.
    if (CustomColumnAsksDigests())
        cachedOnly.emplace();
    return m_templateExpander->ExpandItemTemplate(m_customTemplate, row, m_extractFileProperties, m_extractExif, false);
}

const QString& CShellListModel::LoadCustomText(int row) const
{
    ListItemData& record = *m_rows[size_t(row)];
    ListItemExtras& extras = record.Extras();
    // The template is expanded once; later paints return the cached text until customTextLoaded is
    // cleared.
    if (!extras.customTextLoaded && !CustomDigestsReady(row))
        return extras.customText;
    if (!extras.customTextLoaded) {
        extras.customTextLoaded = true;
        if (m_customTemplate.isEmpty())
            extras.customText = QStringLiteral("Set content of custom column in Display Options -> List");
        else if (m_templateExpander)
            extras.customText = ExpandCustomTemplate(row);
        else
            extras.customText.clear();
    }
    return extras.customText;
}

QString CShellListModel::GetCellText(int row, int column) const
{
    const ListItemData* found = IsFactsColumn(column) ? FindRecordWithFacts(row) : FindRecord(row);
    if (!found)
        return {};
    const ListItemData& record = *found;
    switch (column) {
    case ColName:
        return record.name;
    case ColNewName:
        return record.NewName();
    case ColSubfolder:
        return record.Subfolder();
    case ColType:
        return record.Type();
    case ColSize:
        return record.isFolder || record.factsUnknown ? QString() : FormatItemSizeText(record.size, m_sizeMode);
    case ColCreated:
        return PlannedOrCurrentTime(record.NewCreated(), record, record.created);
    case ColModified:
        return PlannedOrCurrentTime(record.NewModified(), record, record.modified);
    case ColAccessed:
        return PlannedOrCurrentTime(record.NewAccessed(), record, record.accessed);
    case ColNewLength:
        return QString::number(record.newNameLength);
    case ColTimeTaken:
        if (record.HasExif() && record.TimeTaken() != 0)
            return FormatFileTimeForDisplay(record.TimeTaken());
        // The EXIF hint shows only for non-folder rows with a listed extension while EXIF
        // extraction is off.
        if (m_extractExif || record.isFolder || !HasRawImageExtension(record.name))
            return {};
        return QStringLiteral("设置菜单选项提取 EXIF 数据");
    case ColItemDate:
        if (record.isFolder)
            return {};
        if (!m_extractFileProperties)
            return QStringLiteral("Set menu option to extract Windows File Properties");
        LoadItemDate(*m_rows[size_t(row)]);
        return record.extras->itemDateText;
    case ColAttributes:
        // Planned attributes show even while facts are unknown.
        if (record.factsUnknown && !record.attributesChanged)
            return {};
        return FormatAttributeLetters(record.attributesChanged ? record.newAttributes : record.attributes);
    case ColTrack:
        return QString::number(record.Track());
    case ColLocation:
        return record.NewLocation();
    case ColCustom:
        return LoadCustomText(row);
    case ColStatus:
        return record.StatusText();
    default:
        return {};
    }
}

QColor CShellListModel::GetCellTextColour(int row, int column) const
{
    const ListItemData* record = FindRecord(row);
    if (!record)
        return {};
    switch (column) {
    case ColNewName: {
        QColor colour;
        if (record->nameChanged)
            colour = record->invalid ? m_invalidColour : m_changedColour;
        // A subpath colour overrides the changed or invalid colour.
        if (record->subPath)
            colour = kSubPathColour;
        return colour;
    }
    case ColCreated:
        return record->createdChanged ? m_changedColour : QColor();
    case ColModified:
        return record->modifiedChanged ? m_changedColour : QColor();
    case ColAccessed:
        return record->accessedChanged ? m_changedColour : QColor();
    case ColAttributes:
        return record->attributesChanged ? m_changedColour : QColor();
    case ColLocation:
        return m_changedColour;
    case ColStatus:
        if (record->status & ItemStatusFailed)
            return m_invalidColour;
        return (record->status & ItemStatusDone) ? m_changedColour : QColor();
    default:
        return {};
    }
}
