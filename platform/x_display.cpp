/*
 * Opens and at once closes one X connection to learn whether the server accepts this process.
 */
#include "platform/x_display.h"

#include <xcb/xcb.h>

bool XDisplayAdmitsUs()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool admitted = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return admitted;
}
