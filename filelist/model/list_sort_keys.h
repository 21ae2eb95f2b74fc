#pragma once

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct ListItemData;

// What a sort orders by; the list holds one, a listing takes a copy when it starts.
struct ListSortSettings {
    int column = -1;  // none
    bool ascending = false;
    bool logical = false;
    bool groupAffected = false;
    bool foldersWithFiles = false;

    bool operator==(const ListSortSettings&) const = default;
};

// One sort key per row, in list order, compared by row index; ordered by a stable sort, so rows that compare
// equal keep their order. Keys of the record's own fields can be built wherever the record is (the listing
// worker builds them before it hands its rows over); Item Date and the on-demand cells come from the list.
// The list can instead take the fields as they are, cheaply, and leave forming the keys to SortedOrder's
// caller on another thread: the keys then share their texts and dates with the rows, never the rows.
// A text key is the row's own text, shared, beside its two prefix characters, and is compared folded unit by
// unit where it differs: a million rows cost no copy of their names.
class ListSortKeys {
public:
    explicit ListSortKeys(const ListSortSettings& settings);

    // Whether the column's keys come from the records alone.
    static bool IsRecordColumn(int column);
    void Reserve(size_t count);
    // The key of the record's own fields, for a record column, at this row.
    void InsertRecordKey(size_t row, const ListItemData& record);
    // The keys of the records' own fields, in their order, from this row on.
    void InsertRecordKeys(size_t row, const std::vector<std::unique_ptr<ListItemData>>& records);
    void AppendCellText(const QString& text);
    void AppendDate(bool valid, int64_t msecs);
    // An Item Date's key: its wall-clock fields, as the dates are compared, with no time-zone lookup per row.
    static int64_t WallClockMSecs(const QDateTime& date);
    // The fields a record column's key is made of, or the Item Date, appended as they are for FormKeys.
    void AppendRecordFields(const ListItemData& record);
    void AppendDate(const QDateTime& date);
    // Makes the keys of the fields appended as they are.
    void FormKeys();

    // Row indices in sorted order; a large list is sorted in parts on up to `threads` threads, then merged.
    std::vector<int> SortedOrder(unsigned threads = 1) const;

private:
    enum class KeyKind { Text, NaturalText, ExactText, Unsigned, Signed, Date };

    const QString& KeyText(const ListItemData& record) const;
    // The two characters ahead of a text key: affected rows first when grouped, folders ahead of files.
    uint32_t KeyPrefix(const ListItemData& record) const;
    bool HasPrefixes() const;
    // A folded text's first characters after the part all keys share, packed for comparison as numbers.
    static constexpr qsizetype kHeadUnits = 8;
    struct HeadKey {
        uint64_t high = 0;
        uint64_t low = 0;
        uint32_t prefix = 0;
        int row = 0;
    };
    std::vector<int> HeadSortedOrder(int direction, unsigned threads) const;
    // How many leading characters every text key has in common, ignoring case.
    qsizetype SharedFoldedPrefix() const;
    int Compare(size_t a, size_t b) const;
    int CompareTexts(size_t a, size_t b) const;

    ListSortSettings m_settings;
    KeyKind m_kind = KeyKind::Signed;
    size_t m_count = 0;
    std::vector<QString> m_texts;
    std::vector<uint32_t> m_prefixes;  // of the text keys that have them, both characters in one
    std::vector<uint64_t> m_unsigned;
    std::vector<int64_t> m_signed;
    std::vector<bool> m_dateValid;
    // Fields appended as they are: attributes, and dates.
    std::vector<uint32_t> m_fields;
    std::vector<QDateTime> m_dates;
    bool m_fieldsPending = false;
};
