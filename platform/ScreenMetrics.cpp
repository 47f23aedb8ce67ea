/*
 * Holds the screen resolution, 96 unless a positive value replaces it.
 */
#include "platform/ScreenMetrics.h"

namespace {
int g_ppi = 96;
}

int ScreenPPI()
{
    return g_ppi;
}

void SetScreenPPIForTests(int ppi)
{
    g_ppi = ppi > 0 ? ppi : 96;
}
