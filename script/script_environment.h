#pragma once

#include <QString>

// Variables that scripts set live in a table of their own: a script that came inside a favourites file
// must not change what programs started by Quillmark inherit. Reads fall back to the real environment.
namespace ScriptEnvironment {

// False for a name the environment could not hold (empty, or holding "=" or a null character).
bool Set(const QString& name, const QString& value);
// False when the variable exists neither in the table nor in the environment.
bool Get(const QString& name, QString& value);

}  // namespace ScriptEnvironment
