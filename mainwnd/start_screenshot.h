#pragma once

class CQuillmarkDlg;

// When QMK_SCREENSHOT names a PNG file, the window is saved there a few seconds after it shows
// and then closed, so that the program can be looked at on a machine without a display.
void ScheduleStartScreenshot(CQuillmarkDlg& window);
