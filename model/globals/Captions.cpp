/*
 * Cleans captions for display; a doubled "&&" disappears as well.
 */
#include "model/globals/Captions.h"

QString StripAccelerators(const QString &s)
{
    QString result = s;
    result.remove(QLatin1Char('&'));
    return result;
}
