#pragma once

// The criteria fields that take free text (not numbers or choices): they get the help tooltip
// and the zoom window. The condition's label is among them but never takes the focus.
bool IsFreeTextFieldId(int controlId);
