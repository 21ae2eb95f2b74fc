#pragma once

// The criteria fields that take free text (not numbers or choices): they get the help tooltip
// and the zoom window. 1091 is the condition's label and never takes the focus.
bool IsFreeTextFieldId(int controlId);
