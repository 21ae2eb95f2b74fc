#pragma once

#include "engine/imported_rename_pairs.h"
#include "engine/translation_pair.h"

#include <QList>
#include <QString>

// Group box ids of the criteria panels; the panels, favourites files and help refer to them.
enum CriteriaGroupId : int {
    kGroupRegex = 1008,
    kGroupName = 1009,
    kGroupReplace = 1021,
    kGroupCase = 1022,
    kGroupRemove = 1024,
    kGroupAdd = 1025,
    kGroupNumbering = 1026,
    kGroupFilters = 1051,
    kGroupAutoDate = 1065,
    kGroupExtension = 1080,
    kGroupFolderName = 1088,
    kGroupNewLocation = 1131,
    kGroupMoveCopy = 1176,
    kGroupSpecial = 1298,
};

// What the user has put into the criteria panels and the special dialogs, as a plain value that the
// panels bind to. Numbers typed into text boxes stay text and are read with TextToInt when used.
struct RenameCriteria {
    struct Regex {
        bool enabled = true;
        QString match;  // "(?X)" separates several expressions
        QString replacement;  // "(?X)" separates several replacements
        bool includeExtension = false;
        bool simpleMode = false;  // "简单": literal text with %0 to %9 wildcards
        bool v2Mode = false;  // "v2": the Boost engine with modifiers
    };
    struct Name {
        enum Mode { Keep, Remove, Fixed, Reverse };
        bool enabled = true;
        int mode = Keep;
        QString fixedName;
    };
    struct Replace {
        bool enabled = true;
        QString search;  // may start with a position keyword; "|" separates a list
        QString replacement;
        bool matchCase = false;
        bool firstOnly = false;
    };
    struct Case {
        enum Mode { Same, Lower, Upper, Title, Sentence };
        bool enabled = true;
        int mode = Same;
        QString exceptions;  // words separated by ":"
    };
    struct Remove {
        bool enabled = true;
        QString firstCount = QStringLiteral("0");
        QString lastCount = QStringLiteral("0");
        QString rangeFrom = QStringLiteral("0");
        QString rangeTo = QStringLiteral("0");
        QString characters;
        QString words;  // separated by blanks
        int cropMode = 0;  // 0 before the marker, 1 after it, 2 a range "open*close"; kept by the group reset
        QString cropMarker;
        bool digits = false;
        bool highChars = false;
        bool trim = false;
        bool doubleBlanks = false;
        bool accents = false;
        bool letters = false;
        bool symbols = false;
        int leadingDots = 0;  // 0 none, 1 ".", 2 "..", 3 both; kept by the group reset
    };
    struct MoveCopy {
        enum Mode { None, CopyFirst, CopyLast, MoveFirst, MoveLast };
        enum Target { NoTarget, ToStart, ToEnd, ToPosition };
        bool enabled = true;
        int mode = None;
        QString count = QStringLiteral("1");
        int target = NoTarget;
        QString position = QStringLiteral("1");
        QString separator;
    };
    struct Add {
        bool enabled = true;
        QString prefix;
        QString insert;
        QString suffix;
        QString insertPosition = QStringLiteral("0");  // from the start, negative from the end, 0 no insert
        bool wordSpace = false;
    };
    struct AutoDate {
        enum Mode { None, Prefix, Suffix };
        bool enabled = true;
        int mode = None;
        int source = 0;  // 0 to 11
        int layout = 0;  // 0 to 9; the date functions receive layout + 1
        QString nameSeparator;
        QString dateSeparator;
        QString customFormat;
        bool century = false;
        QString offsetHours = QStringLiteral("0");
    };
    struct FolderName {
        enum Mode { None, Prefix, Suffix };
        bool enabled = true;
        int mode = None;
        QString separator;
        QString levels = QStringLiteral("1");
    };
    struct Numbering {
        enum Mode { None, Prefix, Suffix, PrefixAndSuffix, Insert };
        bool enabled = true;
        int mode = None;
        QString insertPosition = QStringLiteral("0");
        QString start = QStringLiteral("1");
        QString increment = QStringLiteral("1");
        QString padWidth = QStringLiteral("0");
        QString separator;  // a ":" makes it a template for the number
        QString breakLength = QStringLiteral("0");
        bool restartPerFolder = false;
        int numberType = 8;  // FormatNumberInBase receives numberType + 2
        int romanNumerals = 0;  // 0 none, 1 lower, 2 upper
    };
    struct Extension {
        enum Mode { Same, Lower, Upper, Title, Fixed, Extra, Remove };
        bool enabled = true;
        int mode = Same;
        QString text;  // without the dot
    };
    struct NewLocation {
        QString folder;  // ends in "/" when not empty
        bool copyNotMove = false;
    };
    struct Special {
        bool applyAttributes = false;
        bool applyTimestamps = false;
        bool applyTranslations = false;
        bool runScript = false;
    };
    struct TimestampChange {
        enum Mode { NoChange, CurrentTime, OtherTime, OriginalDate, FixedTime, ShiftOwnTime };
        int mode = NoChange;
        qint64 fixedTime = 0;  // seconds since 1970
        qint64 delta = 0;  // seconds
        bool negative = false;
    };

    Regex regex;
    Name name;
    Replace replace;
    Case caseChange;
    Remove remove;
    MoveCopy moveCopy;
    Add add;
    AutoDate autoDate;
    FolderName folderName;
    Numbering numbering;
    Extension extension;
    NewLocation newLocation;
    Special special;

    // Held outside the panels, edited by the special dialogs and the pairs import.
    quint32 attributeChanges = 0;  // set and clear bits, see CombineAttributeChanges
    TimestampChange created;
    TimestampChange modified;
    TimestampChange accessed;
    QList<TRANSLATIONPAIR> translations;
    QString scriptText;
    ImportedRenamePairs renamePairs;
};

// Whether the panel with this group box id takes part in the renaming; unknown ids never do.
bool IsCriteriaGroupActive(const RenameCriteria& criteria, int groupBoxId);
// Whether anything would plan a change: a panel that takes part or an imported pair. Else every new name
// is the name and nothing else changes.
bool IsAnyCriterionActive(const RenameCriteria& criteria);
