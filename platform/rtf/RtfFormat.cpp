#include "platform/rtf/RtfFormat.h"

#include "platform/DelphiMath.h"
#include "platform/ScreenMetrics.h"

int RtfCharsetOf(const QTextCharFormat &format)
{
    return format.hasProperty(RtfCharsetProperty) ? format.intProperty(RtfCharsetProperty) : kAnsiCharset;
}

double TwipsToPixels(int twips)
{
    return twips * double(ScreenPPI()) / 1440.0;
}

int PixelsToTwips(double pixels)
{
    return DelphiRoundInt(pixels * 1440.0 / ScreenPPI());
}
