#pragma once

#include <QString>

// Control ids of the main window. Every control carries its id as its object name, by which the field
// tooltips and the zoom window find the focused field. The panels' edits, check boxes and drop-down
// lists each have their own type, so asking the panels for the wrong kind of control does not compile.
// The group boxes' ids are CriteriaGroupId (engine/rename_criteria.h).

// Text fields, the number fields with spin buttons among them.
enum CriteriaEditId : int {
    kEditRegexMatch = 1010,
    kEditRegexReplacement = 1011,
    kEditFixedName = 1019,
    kEditExtension = 1020,
    kEditReplaceSearch = 1029,
    kEditReplaceWith = 1030,
    kEditRemoveFirst = 1035,
    kEditRemoveLast = 1036,
    kEditPrefix = 1039,
    kEditSuffix = 1040,
    kEditNumberStart = 1047,
    kEditNumberIncrement = 1048,
    kEditNumberPadWidth = 1049,
    kEditNumberSeparator = 1050,
    kEditFilterMask = 1052,
    kEditDateOffsetHours = 1057,
    kEditNewLocation = 1058,
    kEditMoveCopyCount = 1061,
    kEditRemoveCharacters = 1064,
    kEditDateNameSeparator = 1071,
    kEditRemoveRangeTo = 1072,
    kEditRemoveRangeFrom = 1073,
    kEditInsert = 1077,
    kEditInsertPosition = 1079,
    kEditDatePartSeparator = 1085,
    kEditRemoveWords = 1097,
    kEditNumberInsertPosition = 1102,
    kEditDateCustomFormat = 1105,
    kEditMinNameLength = 1127,
    kEditMinPathLength = 1134,
    kEditNumberBreakLength = 1136,
    kEditMaxNameLength = 1149,
    kEditMaxPathLength = 1151,
    kEditCropMarker = 1157,
    kEditCaseExceptions = 1163,
    kEditMoveCopyPosition = 1165,
    kEditMoveCopySeparator = 1170,
    kEditFolderLevels = 1171,
    kEditFilterCondition = 1180,
    kEditFolderNameSeparator = 1221,
};

enum CriteriaCheckId : int {
    // The panels' enable boxes.
    kCheckRegexEnabled = 1147,
    kCheckNameEnabled = 1145,
    kCheckReplaceEnabled = 1144,
    kCheckCaseEnabled = 1146,
    kCheckRemoveEnabled = 1143,
    kCheckMoveCopyEnabled = 1167,
    kCheckAddEnabled = 1142,
    kCheckAutoDateEnabled = 1141,
    kCheckFolderNameEnabled = 1140,
    kCheckNumberingEnabled = 1138,
    kCheckExtensionEnabled = 1139,

    kCheckReplaceMatchCase = 1031,
    kCheckRemoveDigits = 1034,
    kCheckFilterFolders = 1054,
    kCheckFilterFiles = 1055,
    kCheckFilterHidden = 1062,
    kCheckRemoveLetters = 1082,
    kCheckRemoveSymbols = 1083,
    kCheckRemoveHighChars = 1086,
    kCheckNumberPerFolder = 1087,
    kCheckDateCentury = 1098,
    kCheckFilterMatchCase = 1125,
    kCheckRemoveTrim = 1148,
    kCheckRemoveDoubleBlanks = 1158,
    kCheckFilterSubfolders = 1159,
    kCheckCopyNotMove = 1161,
    kCheckRegexIncludeExtension = 1162,
    kCheckRemoveAccents = 1174,
    kCheckAddWordSpace = 1175,
    kCheckFilterRegex = 1179,
    kCheckRegexV2 = 1185,
    kCheckRegexSimple = 1186,
    kCheckReplaceFirstOnly = 1187,

    // The Special panel.
    kCheckSpecialAttributes = 1294,
    kCheckSpecialTimestamps = 1295,
    kCheckSpecialTranslations = 1296,
    kCheckSpecialScript = 1297,
};

enum CriteriaComboId : int {
    kComboNameMode = 1015,
    kComboCaseMode = 1023,
    kComboNumberMode = 1041,
    kComboAutoDateMode = 1066,
    kComboDateLayout = 1068,
    kComboExtensionMode = 1081,
    kComboDateSource = 1093,
    kComboCropMode = 1156,
    kComboMoveCopyMode = 1177,
    kComboMoveCopyTarget = 1178,
    kComboRomanNumerals = 1189,
    kComboLeadingDots = 1191,
    kComboFolderNameMode = 1220,
    kComboNumberType = 1222,
};

// Everything else: buttons, labels, lines and the window's large parts.
enum WindowControlId : int {
    kControlFolderTree = 1000,
    kControlFileList = 1001,
    kControlSplitter = 1014,
    kControlResetButton = 1059,
    kControlRenameButton = 1060,
    kControlConditionLabel = 1091,
    kControlRevertButton = 1160,
    kControlPreviewButton = 1345,
    kControlHelpButton = 1316,
    kControlMaximiseButton = 1329,
    kControlCaption = 1268,
    kControlPathBox = 1288,
    kControlFolderUp = 1289,
    kControlCriteriaLine = 1271,
    kControlButtonsLine = 1272,
    kControlBottomBar = 1257,
    kControlHintLabel = 1332,  // the first-run hint, later the imported rename pairs
    kControlProductLine = 1333,
    kControlBanner = 1267,  // shown only in a very wide window

    // The panels' reset buttons.
    kControlRegexReset = 1112,
    kControlNameReset = 1113,
    kControlReplaceReset = 1114,
    kControlCaseReset = 1115,
    kControlRemoveReset = 1116,
    kControlAddReset = 1117,
    kControlAutoDateReset = 1118,
    kControlFolderNameReset = 1119,
    kControlNumberingReset = 1120,
    kControlExtensionReset = 1121,
    kControlFiltersReset = 1122,
    kControlNewLocationReset = 1124,
    kControlMoveCopyReset = 1168,

    kControlFilterIcon = 1270,
    kControlRefreshMask = 1181,
    kControlRefreshCondition = 1182,
    kControlBrowseNewLocation = 1132,

    // The Special panel: icon, caption, "状态:" and the status of each setting.
    kControlAttributesIcon = 1320,
    kControlAttributesCaption = 1299,
    kControlAttributesState = 1302,
    kControlAttributesStatus = 1324,
    kControlTimestampsIcon = 1319,
    kControlTimestampsCaption = 1303,
    kControlTimestampsState = 1306,
    kControlTimestampsStatus = 1322,
    kControlTranslationsIcon = 1315,
    kControlTranslationsCaption = 1307,
    kControlTranslationsState = 1310,
    kControlTranslationsStatus = 1325,
    kControlScriptIcon = 1318,
    kControlScriptCaption = 1311,
    kControlScriptState = 1326,
    kControlScriptStatus = 1314,
};

// The object name a control of that id carries.
inline QString ControlName(int id)
{
    return QString::number(id);
}
