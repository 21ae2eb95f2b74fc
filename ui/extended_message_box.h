#pragma once

#include <QIcon>
#include <QString>

#include <functional>

class QWidget;

// A message box with more button sets than the desktop's: Continue/Abort, Skip/Skip All/Cancel,
// Ignore/Ignore All/Cancel, "to All" buttons for Yes and No, a "don't ask again" check box whose
// state comes back in the result, custom captions, a countdown that presses the default button
// and a period with the buttons disabled. The message is plain text, or markup in HTML mode.
//
// The rename run's error prompt:
//     const quint32 answer = ExtendedMessageBox(this, message, QString(),
//                                               kMbIgnoreIgnoreAllCancel | kMbIconError);
//     switch (MessageBoxButton(answer)) { case kIdIgnore: ... case kIdIgnoreAll: ... case kIdCancel: ... }
// Escape and the close box answer kIdCancel when the set has a Cancel button.

// Type flags. The low four bits choose the button set; values above 9 give an OK button.
inline constexpr quint32 kMbOk = 0;
inline constexpr quint32 kMbOkCancel = 1;
inline constexpr quint32 kMbAbortRetryIgnore = 2;
inline constexpr quint32 kMbYesNoCancel = 3;
inline constexpr quint32 kMbYesNo = 4;
inline constexpr quint32 kMbRetryCancel = 5;
inline constexpr quint32 kMbCancelTryContinue = 6;
inline constexpr quint32 kMbContinueAbort = 7;
inline constexpr quint32 kMbSkipSkipAllCancel = 8;
inline constexpr quint32 kMbIgnoreIgnoreAllCancel = 9;
inline constexpr quint32 kMbButtonSetMask = 0x0000000F;
// Icon and beep; any other non-zero value of these bits is the warning icon.
inline constexpr quint32 kMbIconError = 0x10;
inline constexpr quint32 kMbIconQuestion = 0x20;
inline constexpr quint32 kMbIconWarning = 0x30;
inline constexpr quint32 kMbIconInformation = 0x40;
inline constexpr quint32 kMbIconMask = 0x000000F0;
// The default button by position, 0x000 the first to 0x500 the sixth; past the last: the first.
inline constexpr quint32 kMbDefaultButton2 = 0x100;
inline constexpr quint32 kMbDefaultButton3 = 0x200;
inline constexpr quint32 kMbDefaultButtonMask = 0x00000F00;
// With the error icon bit too, the desktop's own message box is shown instead.
inline constexpr quint32 kMbSystemModal = 0x00001000;
inline constexpr quint32 kMbHelp = 0x00004000;
inline constexpr quint32 kMbSetForeground = 0x00010000;
inline constexpr quint32 kMbTopmost = 0x00040000;
// Check boxes; a ticked one adds its bit to the result. Only the first one asked for shows.
inline constexpr quint32 kMbDontAskAgain = 0x01000000;
inline constexpr quint32 kMbDontTellAgain = 0x02000000;
inline constexpr quint32 kMbDontShowAgain = 0x04000000;
inline constexpr quint32 kMbYesToAll = 0x08000000;
inline constexpr quint32 kMbNoToAll = 0x10000000;
// Accepted for callers that pass it; the captions are always the built-in ones here.
inline constexpr quint32 kMbNoResources = 0x20000000;
inline constexpr quint32 kMbNoSound = 0x40000000;

// Button ids: the result when the button is pressed.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
inline constexpr int kIdTryAgain = 10;
inline constexpr int kIdContinue = 11;
inline constexpr int kIdSkip = 14;
inline constexpr int kIdSkipAll = 15;
inline constexpr int kIdIgnoreAll = 16;
inline constexpr int kIdYesToAll = 19;
inline constexpr int kIdNoToAll = 20;
inline constexpr int kIdCustom1 = 23;  // to 26
inline constexpr int kIdHelp = 300;
inline constexpr int kIdReport = 301;
inline constexpr int kIdCheckBox = 5555;
// Added to the default button's id when the countdown ran out.
inline constexpr quint32 kMbResultTimedOut = 0x80000000;

inline constexpr int MessageBoxButton(quint32 result)
{
    return int(result & 0xFFFF);
}
inline constexpr bool MessageBoxChecked(quint32 result)
{
    return (result & (kMbDontAskAgain | kMbDontTellAgain | kMbDontShowAgain)) != 0;
}
inline constexpr bool MessageBoxTimedOut(quint32 result)
{
    return (result & kMbResultTimedOut) != 0;
}

struct MessageBoxParams {
    // Passed to the help callback by the Help button.
    unsigned helpContext = 0;
    std::function<void(unsigned helpContext)> helpCallback;
    // > 0: the default button is pressed after that many seconds; 1,000 or more count as 10.
    int countdownSeconds = 0;
    // > 0: the buttons stay disabled that long; 1,000 or more count as 10.
    int disabledSeconds = 0;
    // How long one second of the two above lasts; tests shorten it.
    int secondMilliseconds = 1000;
    // Screen position of the box when either is not 0.
    int x = 0;
    int y = 0;
    // Bit 0: buttons aligned to the right instead of centred.
    quint32 options = 0;
    // Replaces the type's icon.
    QIcon icon;
    // Up to four captions separated by "\n", ids 23 to 26, in place of the type's set.
    QString customButtons;
    // A Report button (id 301) after the set, calling the report callback.
    bool reportButton = false;
    QString reportCaption;
    std::function<void()> reportCallback;
    // The message is markup shown in an HTML viewer in place of the plain text.
    bool htmlMode = false;
    // Added to the measured text size (DPI-scaled); with htmlSizeAdded false, a value above 0
    // is the size itself.
    int htmlWidth = 0;
    int htmlHeight = 0;
    bool htmlSizeAdded = true;
    // kHtmlViewerStatic: the second HTML text control; any other value: the HTML viewer window.
    int htmlViewerKind = 0;
    // A JSON object: "background-color" (a colour name or "#rrggbb") for the page, "border-size"
    // (a number) and "border-color" for the frame of the HTML text control.
    QString htmlStyle;
};

inline constexpr int kHtmlViewerStatic = 1;

// Without an owner the box belongs to the active window; an empty caption reads "Error".
// Returns the pressed button's id plus the ticked check box's bit, or the default button's id
// plus kMbResultTimedOut when the countdown ran out.
quint32 ExtendedMessageBox(QWidget* owner, const QString& text, const QString& caption, quint32 type,
                           const MessageBoxParams* params = nullptr);
