/*
 * Registers the event type once, so every WindowMessageEvent shares it.
 */
#include "ui/window_message_event.h"

const QEvent::Type WindowMessageEvent::kType = QEvent::Type(QEvent::registerEventType());
