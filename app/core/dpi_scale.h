#pragma once

// The screen's scale against 96 dots per inch, set once at start-up before other threads run.

// Reads the primary screen's logical horizontal DPI (96 without a screen).
void InitDpiScale();
// Sets the state for a given DPI; start-up and tests.
void InitDpiScale(int dotsPerInch);
void ResetDpiScale();

// n below scale 1.5; n + n / 2 below 2.0; 2 × n from 2.0.
int DpiScaleStep(int n);
// n below scale 1.5, else n + n / 2.
int DpiScaleStepMax15(int n);
int DpiScaleX(int n);
int DpiScaleY(int n);
int PointsToPixels(int points);
int PixelsToPoints(int pixels);

int GetDpi();
double GetDpiScaleX();
bool IsHighDpi();
bool IsDpiScaleLarge();
void SetDpiFlagA(bool on);
void SetDpiFlagB(bool on);
bool GetDpiFlagA();
bool GetDpiFlagB();
bool IsDpiScaleLargeOrFlagA();
bool IsDpiScaleLargeOrFlagB();

// a × b / c rounded half away from zero, with a 64-bit product; -1 when c is 0 or the result
// does not fit.
int MulDiv(int a, int b, int c);
