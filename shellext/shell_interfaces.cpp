/*
 * Releases through the lender when one is set, else deletes the drop list, then zeroes the medium.
 */
#include "shellext/shell_interfaces.h"

void ReleaseStgMedium(STGMEDIUM* medium)
{
    if (!medium)
        return;
    if (medium->pUnkForRelease)
        medium->pUnkForRelease->Release();
    else
        delete medium->hGlobal;
    *medium = {};
}
